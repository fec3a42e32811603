// Programs for tests, assembled here by hand. OutFileComProgram: a real DOS program, a .COM that
// creates OUT.TXT in its current folder through DOS calls (INT 21h functions 3Ch create, 40h
// write, 3Eh close), writes "RAN:" and its command tail into it, and exits (4Ch) with status 0,
// or 1 when the file cannot be made. PrintingComProgram: one that prints a line and ends with an
// errorlevel. GraphicsComProgram: one that ends in a graphics mode with a picture on it.
// WindowsProgramStub: a Windows program as DOS sees it.
#pragma once

#include <cstdint>
#include <string>

namespace bevel::testing {

inline std::string OutFileComProgram() {
  const std::string name("OUT.TXT\0", 8);
  const std::string mark = "RAN:";
  const auto word = [](std::uint16_t w) {
    return std::string{static_cast<char>(w & 0xFF), static_cast<char>(w >> 8)};
  };
  // DOS loads a .COM at offset 100h; the name and the mark follow the code.
  const auto assemble = [&](std::uint16_t name_at, std::uint16_t mark_at) {
    std::string code;
    code += "\xB4\x3C";                  // mov ah, 3Ch     create
    code += std::string("\x31\xC9", 2);  // xor cx, cx      plain attributes
    code += "\xBA";                      // mov dx, name
    code += word(name_at);
    code += "\xCD\x21";      // int 21h
    code += "\x72\x22";      // jc fail (+34)
    code += "\x89\xC3";      // mov bx, ax      the handle
    code += "\xB4\x40\xB9";  // mov ah, 40h; mov cx, length: write the mark
    code += word(static_cast<std::uint16_t>(mark.size()));
    code += "\xBA";  // mov dx, mark
    code += word(mark_at);
    code += "\xCD\x21";                              // int 21h
    code += "\xB4\x40";                              // mov ah, 40h     write the command tail:
    code += std::string("\x31\xC9", 2);              // xor cx, cx
    code += std::string("\x8A\x0E\x80\x00", 4);      // mov cl, [80h]  its length
    code += std::string("\xBA\x81\x00", 3);          // mov dx, 81h     its text
    code += "\xCD\x21";                              // int 21h
    code += "\xB4\x3E\xCD\x21";                      // close
    code += std::string("\xB8\x00\x4C\xCD\x21", 5);  // exit 0
    code += "\xB8\x01\x4C\xCD\x21";                  // fail: exit 1
    return code;
  };
  const auto name_at = static_cast<std::uint16_t>(0x100 + assemble(0, 0).size());
  const auto mark_at = static_cast<std::uint16_t>(name_at + name.size());
  return assemble(name_at, mark_at) + name + mark;
}

// Prints `text` (a "$" ends it for DOS) through INT 21h function 09h and ends with `errorlevel`.
inline std::string PrintingComProgram(const std::string& text, std::uint8_t errorlevel) {
  std::string code;
  code += "\xB4\x09";                      // mov ah, 09h
  code += std::string("\xBA\x0C\x01", 3);  // mov dx, 10Ch    the text, after the code
  code += "\xCD\x21";                      // int 21h
  code += "\xB8" + std::string(1, static_cast<char>(errorlevel)) + "\x4C";  // mov ax, 4Cxxh
  code += "\xCD\x21";                                                       // int 21h
  return code + text + "$";
}

// Prints a line, switches to mode 13h (320 x 200, 256 colours), fills the screen with colour 1
// and ends with errorlevel 5, still in that mode.
inline std::string GraphicsComProgram() {
  std::string code;
  code += std::string("\xB4\x09\xBA\x20\x01\xCD\x21", 7);  // mov ah,09h; mov dx,120h; int 21h
  code += std::string("\xB8\x13\x00\xCD\x10", 5);          // mov ax, 13h; int 10h
  code += std::string("\xB8\x00\xA0\x8E\xC0", 5);          // mov ax, 0A000h; mov es, ax
  code += std::string("\x31\xFF", 2);                      // xor di, di
  code += std::string("\xB8\x01\x01\xB9\x80\x7D", 6);      // mov ax, 0101h; mov cx, 32000
  code += std::string("\xF3\xAB", 2);                      // rep stosw
  code += std::string("\xB8\x05\x4C\xCD\x21", 5);          // mov ax, 4C05h; int 21h
  return code + "Before the picture\r\n$";
}

// An .EXE that DOS runs as the small DOS program in front (which says "This program cannot be
// run in DOS mode." through INT 21h function 09h and ends), whose header points at 3Ch to a
// Windows header, "PE\0\0", behind it.
inline std::string WindowsProgramStub() {
  std::string file = "MZ";
  file += std::string("\x90\x00\x01\x00\x00\x00\x04\x00", 8);  // one 512-byte page, 4 paragraphs
  file += std::string("\x00\x00\xff\xff\x00\x00\xb8\x00", 8);  // all memory; stack at B8h
  file.resize(0x18, '\0');
  file += std::string("\x40\x00", 2);  // the relocations, none, after the header's 40h bytes
  file.resize(0x3C, '\0');
  file += std::string("\x80\x00\x00\x00", 4);  // the Windows header at 80h
  // push cs; pop ds; mov dx, 0Eh; mov ah, 09h; int 21h; mov ax, 4C01h; int 21h
  file += std::string("\x0e\x1f\xba\x0e\x00\xb4\x09\xcd\x21\xb8\x01\x4c\xcd\x21", 14);
  file += "This program cannot be run in DOS mode.\r\n$";
  file.resize(0x80, '\0');
  file += std::string("PE\0\0", 4);
  file += std::string("\x4c\x01", 2);  // for the 386
  file.resize(0x200, '\0');
  return file;
}

}  // namespace bevel::testing
