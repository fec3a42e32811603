; LASTSCR.COM: Bevel's own DOS helper, which DOSBox runs right after the program a command named.
; It keeps what that program left: its errorlevel, the video mode and, in a text mode, the text
; screen and the cursor, in the file named by its command tail (on Bevel's own drive), for
; bevel-command to show once DOSBox has ended. It prints nothing and changes nothing on the
; screen. The file's layout is read by dos_screen.cpp (ReadDosScreen):
;
;   0  "BVSC"
;   4  the errorlevel (INT 21h AH=4Dh: the last program's, as IF ERRORLEVEL sees it)
;   5  the video mode (INT 10h AH=0Fh)
;   6  columns, 7 rows (the BIOS's)
;   8  the cursor's row, 9 its column (on the page shown)
;   10 the attribute controller's mode control register (bit 3: attribute bit 7 blinks)
;   11 the number of bytes of the screen that follow, a little-endian word: 0 in a graphics mode
;   13 the screen, row by row: a character and its attribute a cell
;
; Built with nasm -f bin.

        cpu     8086
        org     100h

text_segment    equ     0B800h          ; modes 0 to 3
mono_segment    equ     0B000h          ; mode 7
bios_data       equ     40h
bios_rows       equ     84h             ; rows less one (EGA and later; 0 before them)
bios_page_start equ     4Eh             ; where the page shown starts in the video memory
most_rows       equ     60

start:
        ; First, before any other call can change it.
        mov     ah, 4Dh
        int     21h
        mov     [level], al

        mov     ah, 0Fh                 ; al: mode (bit 7: not cleared), ah: columns, bh: page
        int     10h
        and     al, 7Fh
        mov     [mode], al
        mov     [columns], ah
        mov     ah, 03h                 ; the cursor of page bh: dh row, dl column
        int     10h
        mov     [cursor_row], dh
        mov     [cursor_column], dl

        mov     ax, bios_data
        mov     es, ax
        mov     al, [es:bios_rows]
        or      al, al
        jnz     .rows
        mov     al, 24                  ; a BIOS that does not say has 25
.rows:  inc     al
        cmp     al, most_rows
        jbe     .rows_kept
        mov     al, most_rows
.rows_kept:
        mov     [rows], al
        mov     ax, [es:bios_page_start]
        mov     [page_start], ax

        ; The mode control register says whether attribute bit 7 blinks or brightens the
        ; background. Reading the input status register (colour's or mono's port) makes the
        ; next write to 3C0h an index; the index goes without bit 5 set, which blanks the screen
        ; until an index with it is written again, at once.
        mov     dx, 3DAh
        in      al, dx
        mov     dx, 3BAh
        in      al, dx
        mov     dx, 3C0h
        mov     al, 10h
        out     dx, al
        inc     dx
        in      al, dx
        mov     [mode_control], al
        mov     dx, 3DAh
        in      al, dx
        mov     dx, 3BAh
        in      al, dx
        mov     dx, 3C0h
        mov     al, 20h
        out     dx, al

        ; The text screen, in the text modes alone.
        mov     al, [mode]
        mov     bx, text_segment
        cmp     al, 3
        jbe     .text
        mov     bx, mono_segment
        cmp     al, 7
        jne     .name
.text:  mov     [screen_segment], bx
        mov     al, [columns]
        mul     byte [rows]
        shl     ax, 1
        mov     [screen_bytes], ax

        ; The file's name: the command tail without its leading blanks, ended with a zero.
.name:  mov     si, 81h
        mov     cl, [80h]
        xor     ch, ch
        mov     di, si
        add     di, cx
        mov     byte [di], 0
.blank: cmp     byte [si], ' '
        jne     .write
        inc     si
        jmp     .blank

.write: mov     ah, 3Ch                 ; create, plain attributes
        xor     cx, cx
        mov     dx, si
        int     21h
        jc      .end
        mov     bx, ax
        mov     ah, 40h
        mov     cx, header_end - header
        mov     dx, header
        int     21h
        mov     cx, [screen_bytes]
        jcxz    .close
        mov     dx, [page_start]
        mov     ax, [screen_segment]
        push    ds
        mov     ds, ax
        mov     ah, 40h
        int     21h
        pop     ds
.close: mov     ah, 3Eh
        int     21h
.end:   mov     ax, 4C00h
        int     21h

header:         db      "BVSC"
level:          db      0
mode:           db      0
columns:        db      0
rows:           db      0
cursor_row:     db      0
cursor_column:  db      0
mode_control:   db      0
screen_bytes:   dw      0
header_end:

page_start:     dw      0
screen_segment: dw      0
