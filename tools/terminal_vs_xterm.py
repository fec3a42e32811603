#!/usr/bin/env python3
# Measures Bevel's terminal against xterm: the same programs, fed the same keys, in xterm (the
# reference) and in Bevel (headless, each from the full desktop's Run, on the 80 x 25 text
# screen), and for each screen whether the characters are the same and, where that can be told,
# the colours; and the bytes each key sends, in the plain, cursor-key and keypad modes.
#
#   tools/terminal_vs_xterm.py build/release/bevel [--out DIR] [--only vttest,programs,keys]
#
# It needs an X server of its own (Xvfb), xterm, xdotool, vttest and the programs it runs (nano,
# vim, less, man, htop, top, mc, dialog, whiptail, tmux, ncdu); Debian has them all:
#   apt-get install xvfb xterm xdotool vttest nano vim less man-db htop procps mc dialog whiptail \
#     tmux ncdu
# xterm runs 80 x 25 with the VGA's 16 colours and its Alt sending ESC (as Bevel's does), and
# its screens are read with its print-immediate action (printModeImmediate 2: text with SGR).
# vttest is walked by choosing each menu entry and pressing Return until its menu is back, as
# xterm shows it; Bevel gets the same keys with the same waits. Programs whose screens change by
# themselves (htop, top) are recorded once on a pseudo-terminal and the same bytes replayed to
# both. Every screen that differs is written to DIR (default: a temporary folder) side by side.
# The runs take some minutes and are not part of the test suite.

import argparse
import glob
import html
import os
import pty
import re
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import time
import fcntl
import unicodedata
import zlib

ROWS, COLUMNS = 25, 80
VGA = [(0, 0, 0), (0, 0, 170), (0, 170, 0), (0, 170, 170), (170, 0, 0), (170, 0, 170),
       (170, 85, 0), (170, 170, 170), (85, 85, 85), (85, 85, 255), (85, 255, 85), (85, 255, 255),
       (255, 85, 85), (255, 85, 255), (255, 255, 85), (255, 255, 255)]
ANSI_TO_VGA = [0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15]
CUBE = [0, 95, 135, 175, 215, 255]

# Key names as Bevel's script has them, and as xdotool names them.
XDOTOOL_KEYS = {
    'enter': 'Return', 'esc': 'Escape', 'backspace': 'BackSpace', 'tab': 'Tab', 'space': 'space',
    'up': 'Up', 'down': 'Down', 'left': 'Left', 'right': 'Right', 'home': 'Home', 'end': 'End',
    'pgup': 'Prior', 'pgdn': 'Next', 'ins': 'Insert', 'del': 'Delete',
    'kp_enter': 'KP_Enter', 'kp_plus': 'KP_Add', 'kp_minus': 'KP_Subtract',
    'kp_multiply': 'KP_Multiply', 'kp_divide': 'KP_Divide', 'kp_0': 'KP_Insert', 'kp_1': 'KP_End',
    'kp_2': 'KP_Down', 'kp_3': 'KP_Next', 'kp_4': 'KP_Left', 'kp_5': 'KP_Begin',
    'kp_6': 'KP_Right', 'kp_7': 'KP_Home', 'kp_8': 'KP_Up', 'kp_9': 'KP_Prior',
    'kp_period': 'KP_Delete', '?': 'question', '/': 'slash', '-': 'minus', '[': 'bracketleft',
    ']': 'bracketright', '\\': 'backslash', '@': 'at', '^': 'asciicircum', '_': 'underscore',
    '|': 'bar', ' ': 'space', '.': 'period', ',': 'comma', ';': 'semicolon', "'": 'apostrophe',
    '`': 'grave', '=': 'equal', '+': 'plus', '*': 'asterisk', '~': 'asciitilde',
}
for n in range(1, 13):
    XDOTOOL_KEYS['f%d' % n] = 'F%d' % n


def XdotoolKey(name):
    parts = name.split('+')
    key = parts[-1] if parts[-1] else '+'
    mods = [p for p in parts[:-1] if p]
    return '+'.join(mods + [XDOTOOL_KEYS.get(key.lower(), XDOTOOL_KEYS.get(key, key))])


def Nearest(rgb):
    return min(range(16), key=lambda i: sum((a - b) ** 2 for a, b in zip(rgb, VGA[i])))


def XtermIndex(n):
    if n < 16:
        return ANSI_TO_VGA[n]
    if n < 232:
        n -= 16
        return Nearest((CUBE[n // 36], CUBE[n // 6 % 6], CUBE[n % 6]))
    g = 8 + 10 * (n - 232)
    return Nearest((g, g, g))


# A screen: ROWS rows of COLUMNS cells (character, foreground, background, inked), a wide
# character's right half as ''.
def BlankScreen():
    return [[(' ', 7, 0, False)] * COLUMNS for _ in range(ROWS)]


def LightScreen(colour):
    # A default colour on a light screen (DECSCNM), as Bevel draws it: the other default.
    return {0: 7, 15: 8, 7: 0, 8: 0}.get(colour, colour)


def ParseXtermPrint(data, light):
    """xterm's print-immediate output with SGR attributes, as a screen in VGA colours as Bevel
    would show the same cells (bold brightens the dark colours, dim darkens, reverse swaps; on a
    light screen the default colours swap). xterm gives every cell that is not plain its own SGR,
    and a plain cell after one sometimes none: a character without an SGR just before it is
    plain. A blinking cell's foreground is None: it shows or not, as the blink goes."""
    lines = data.decode('utf-8', 'replace').split('\r\n')
    screen = BlankScreen()
    double_rows, lengths = [], []
    for r, line in enumerate(lines[:ROWS]):
        cells, double, i, own = [], False, 0, False
        st = {}
        while i < len(line):
            m = re.match(r'\x1b\[([0-9;:]*)m', line[i:])
            if m:
                st = dict(fg=None, bg=None, bold=False, dim=False, rev=False, inv=False, ul=False,
                          blink=False)
                own = True
                items = m.group(1).split(';') if m.group(1) else ['0']
                k = 0
                while k < len(items):
                    sub = items[k].split(':')
                    v = int(sub[0] or 0)
                    if v == 1: st['bold'] = True
                    elif v == 2: st['dim'] = True
                    elif v in (4, 21): st['ul'] = True
                    elif v in (5, 6): st['blink'] = True
                    elif v == 7: st['rev'] = True
                    elif v == 8: st['inv'] = True
                    elif 30 <= v <= 37: st['fg'] = ANSI_TO_VGA[v - 30]
                    elif 40 <= v <= 47: st['bg'] = ANSI_TO_VGA[v - 40]
                    elif 90 <= v <= 97: st['fg'] = ANSI_TO_VGA[v - 82]
                    elif 100 <= v <= 107: st['bg'] = ANSI_TO_VGA[v - 92]
                    elif v in (38, 48):
                        key = 'fg' if v == 38 else 'bg'
                        if len(sub) > 2 and sub[1] == '5':
                            st[key] = XtermIndex(int(sub[2] or 0))
                        elif len(sub) > 2 and sub[1] == '2':
                            st[key] = Nearest([int(x or 0) for x in sub[-3:]])
                        elif k + 2 < len(items) and items[k + 1] == '5':
                            st[key] = XtermIndex(int(items[k + 2])); k += 2
                        elif k + 4 < len(items) and items[k + 1] == '2':
                            st[key] = Nearest([int(x or 0) for x in items[k + 2:k + 5]]); k += 4
                    k += 1
                i += m.end()
                continue
            m = re.match(r'\x1b#([0-9])', line[i:])
            if m:
                double = m.group(1) in '346'
                i += m.end()
                continue
            ch = line[i]
            i += 1
            a = st if own else {}
            own = False
            fg = 7 if a.get('fg') is None else a['fg']
            bg = 0 if a.get('bg') is None else a['bg']
            fg_default, bg_default = a.get('fg') is None, a.get('bg') is None
            if a.get('bold') and fg < 8: fg += 8
            if a.get('dim'): fg = fg - 8 if fg >= 8 else 8 if fg == 7 else fg
            if a.get('rev'):
                fg, bg = bg, fg
                fg_default, bg_default = bg_default, fg_default
            if a.get('inv'):
                fg, fg_default = bg, bg_default
            if light:
                fg = LightScreen(fg) if fg_default else fg
                bg = LightScreen(bg) if bg_default else bg
            inked = (ch not in ' \u00a0') or bool(a.get('ul'))
            if a.get('blink'):
                fg = None
            cells.append((ch, fg, bg, inked))
            if unicodedata.east_asian_width(ch) in 'WF':
                cells.append(('', fg, bg, inked))
        if double:
            cells = [c for c in cells[:COLUMNS // 2] for c in (c, ('', c[1], c[2], c[3]))]
        for c, cell in enumerate(cells[:COLUMNS]):
            screen[r][c] = cell
        double_rows.append(double)
        lengths.append(min(len(cells), COLUMNS))
    double_rows += [False] * (ROWS - len(double_rows))
    lengths += [0] * (ROWS - len(lengths))
    return screen, double_rows, lengths


SPAN = re.compile(r"<span class='[^']*' style='color: rgb\(([\d.]+)%, ([\d.]+)%, ([\d.]+)%\); "
                  r"background: rgb\(([\d.]+)%, ([\d.]+)%, ([\d.]+)%\)'>(.*?)</span>")


def WithTrailingBlanks(screen, printed_lengths, html_text):
    """The print leaves out the blanks at a row's end, coloured or not; xterm's dump-html has
    them, for the rows of its scrolling region, in the colours drawn. Where the dumped rows are
    found among the printed ones, the blanks take their colours; elsewhere they are unknown."""
    pre = html_text[html_text.index('<pre>') + 5:html_text.index('</pre>')]
    dumped = []
    for line in pre.split('\n'):
        cells = []
        for m in SPAN.finditer(line):
            rgb = lambda a: Nearest([round(float(m.group(i)) * 2.55) for i in range(a, a + 3)])
            for ch in html.unescape(m.group(7)):
                cells.append((ch, rgb(1), rgb(4)))
                if unicodedata.east_asian_width(ch) in 'WF':
                    cells.append(('', rgb(1), rgb(4)))
        if cells:
            dumped.append(cells)
    text = [RowText(row) for row in screen]
    dumped_text = [RowText([(c[0],) for c in row]) for row in dumped]
    top = next((k for k in range(ROWS - len(dumped) + 1)
                if text[k:k + len(dumped)] == dumped_text), None)
    for r in range(ROWS):
        for c in range(printed_lengths[r], COLUMNS):
            ch, _, _, inked = screen[r][c]
            if top is not None and top <= r < top + len(dumped) and c < len(dumped[r - top]):
                screen[r][c] = (ch, dumped[r - top][c][1], dumped[r - top][c][2], inked)
            else:
                screen[r][c] = (ch, None, None, inked)
    return screen


def XtermLight(html_text):
    """Whether xterm's screen is light (DECSCNM), from its dump's default background."""
    m = re.search(r"#vt100 \{[^}]*background: rgb\(([\d.]+)%", html_text)
    return bool(m) and float(m.group(1)) > 50


def ReadPng(path):
    """Bevel's snapshot: 8-bit palette indices, which are the VGA's colours."""
    data = open(path, 'rb').read()
    pos, idat = 8, b''
    while pos < len(data):
        length, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b'IHDR':
            width, height = struct.unpack('>II', body[:8])
        elif kind == b'IDAT':
            idat += body
    raw = zlib.decompress(idat)
    rows, prev = [], bytearray(width)
    for y in range(height):
        f = raw[y * (width + 1)]
        line = bytearray(raw[y * (width + 1) + 1:(y + 1) * (width + 1)])
        for x in range(width):
            a = line[x - 1] if x else 0
            b = prev[x]
            c = prev[x - 1] if x else 0
            if f == 1: line[x] = (line[x] + a) & 255
            elif f == 2: line[x] = (line[x] + b) & 255
            elif f == 3: line[x] = (line[x] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return width, height, rows


def BevelCellColours(png_path):
    """The colours each cell of the text screen shows: the set of palette indices in it."""
    width, height, rows = ReadPng(png_path)
    cell_h = height // ROWS
    colours = []
    for r in range(ROWS):
        row = []
        for c in range(COLUMNS):
            seen = set()
            for y in range(r * cell_h, r * cell_h + cell_h):
                if y % cell_h not in (13, 14):  # the cursor's rows
                    seen.update(rows[y][c * 8:c * 8 + 8])
            row.append(seen)
        colours.append(row)
    return colours


def RowText(cells):
    # xterm's print puts U+FFFF in a wide character's second column.
    return (''.join(c[0] for c in cells if c[0] != '').replace('\u00a0', ' ')
            .replace('\uffff', '').rstrip())


class Result:
    def __init__(self):
        self.screens = []  # (name, same characters, same colours or None)
        self.keys = []  # (name, mode, xterm bytes, bevel bytes)


# ---------------------------------------------------------------------------------------------
# xterm


class Xterm:
    def __init__(self, display, folder, env):
        self.display, self.folder, self.env = display, folder, dict(env, DISPLAY=display)

    def Resources(self):
        r = ['-xrm', 'XTerm*VT100.translations: #override Ctrl Shift <Key>F9: print-immediate() '
             'dump-html()',
             '-xrm', 'XTerm*printFileImmediate: ' + self.folder + '/print',
             '-xrm', 'XTerm*printModeImmediate: 2', '-xrm', 'XTerm*printOptsImmediate: 1',
             '-xrm', 'XTerm*foreground: #aaaaaa', '-xrm', 'XTerm*background: #000000',
             '-xrm', 'XTerm*metaSendsEscape: true', '-xrm', 'XTerm*termName: xterm-256color']
        for i in range(16):
            r += ['-xrm', 'XTerm*color%d: #%02x%02x%02x' % ((i,) + VGA[ANSI_TO_VGA[i]])]
        return r

    def Start(self, argv, cwd):
        self.cwd = cwd
        for f in glob.glob(self.folder + '/print*') + glob.glob(cwd + '/xterm.*.xhtml'):
            os.remove(f)
        self.process = subprocess.Popen(
            ['xterm', '-geometry', '%dx%d' % (COLUMNS, ROWS)] + self.Resources() + ['-e'] + argv,
            cwd=cwd, env=self.env, stderr=subprocess.DEVNULL)
        for _ in range(100):
            time.sleep(0.05)
            windows = subprocess.run(['xdotool', 'search', '--pid', str(self.process.pid)],
                                     capture_output=True, text=True, env=self.env).stdout.split()
            if windows:
                break
        time.sleep(0.3)
        subprocess.run(['xdotool', 'windowfocus', windows[-1]], env=self.env,
                       stderr=subprocess.DEVNULL)
        time.sleep(0.2)

    def Key(self, name):
        subprocess.run(['xdotool', 'key', XdotoolKey(name)], env=self.env)

    def Type(self, text):
        subprocess.run(['xdotool', 'type', '--delay', '20', '--', text], env=self.env)

    def Snap(self):
        time.sleep(0.5)
        pattern = [self.folder + '/print*', self.cwd + '/xterm.*.xhtml']
        before = set(glob.glob(pattern[0]) + glob.glob(pattern[1]))
        subprocess.run(['xdotool', 'key', 'ctrl+shift+F9'], env=self.env)
        new = set()
        for _ in range(60):
            time.sleep(0.05)
            new = set(glob.glob(pattern[0]) + glob.glob(pattern[1])) - before
            if len(new) == 2:
                break
        if len(new) < 2:
            return BlankScreen(), [False] * ROWS
        time.sleep(0.15)
        printed = [p for p in new if '/print' in p][0]
        dumped = [p for p in new if p.endswith('.xhtml')][0]
        html_text = open(dumped, encoding='utf-8').read()
        screen, double, lengths = ParseXtermPrint(open(printed, 'rb').read(), XtermLight(html_text))
        screen = (WithTrailingBlanks(screen, lengths, html_text), double)
        os.remove(printed)
        os.remove(dumped)
        # The file is named by the second: the next print must come in another one.
        time.sleep(1.0 - time.time() % 1.0 + 0.05)
        return screen

    def Stop(self):
        self.process.kill()
        self.process.wait()


# ---------------------------------------------------------------------------------------------
# Bevel, headless


class Bevel:
    def __init__(self, binary, desk, env):
        self.binary, self.desk, self.env = binary, desk, env

    def Run(self, command, steps, name, wait_scale=1.0):
        """Runs `command` from the Run dialog and the steps after it; the screens at each snap.
        The waits are taken times `wait_scale` (a program that answers at once on a terminal of
        its own needs less of the time xterm's round trips took)."""
        script = ['wait 1', 'key alt+r', 'wait 0.5', 'type ' + command, 'key enter', 'wait 1.5']
        snaps = []
        for kind, arg in steps:
            if kind == 'key':
                script.append('key ' + arg)
            elif kind == 'type':
                script.append('type ' + arg)
            elif kind == 'wait':
                script.append('wait %.2f' % max(0.3, float(arg) * wait_scale))
            elif kind == 'snap':
                base = os.path.join(self.desk, 'snap-%s-%d' % (name, len(snaps)))
                script += ['wait 0.5', 'snapshot %s.txt' % base, 'snapshot %s.png' % base]
                snaps.append(base)
        path = os.path.join(self.desk, 'script-%s.txt' % name)
        open(path, 'w').write('\n'.join(script) + '\n')
        subprocess.run([self.binary, '--headless', '--desktop', self.desk, '--script', path],
                       cwd=self.desk, env=self.env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=600)
        screens = []
        for base in snaps:
            if not os.path.exists(base + '.txt'):
                screens.append(([''] * ROWS, None))
                continue
            text = open(base + '.txt', encoding='utf-8', errors='replace').read().split('\n')
            colours = BevelCellColours(base + '.png') if os.path.exists(base + '.png') else None
            screens.append(([t.replace('\u00a0', ' ').rstrip() for t in text[:ROWS]] +
                            [''] * (ROWS - len(text[:ROWS])), colours))
        return screens


# ---------------------------------------------------------------------------------------------
# Comparing


def Compare(result, out, name, reference, bevel):
    (cells, double), (text, colours) = reference, bevel
    ref_text = [RowText(row) for row in cells]
    same = ref_text == text
    colour_same = None
    wrong = []
    if colours is not None:
        for r in range(ROWS):
            if double[r]:
                continue
            for c in range(COLUMNS):
                ch, fg, bg, inked = cells[r][c]
                shown = colours[r][c]
                if bg is None:  # not known
                    continue
                if fg is None:  # blinking
                    if bg not in shown:
                        wrong.append((r, c, ch, -1, bg, sorted(shown)))
                    continue
                wanted = {fg, bg} if inked else {bg}
                if not (shown == wanted or (inked and shown <= wanted)):
                    wrong.append((r, c, ch, fg, bg, sorted(shown)))
        colour_same = not wrong
    result.screens.append((name, same, colour_same))
    if not same or colour_same is False:
        with open(os.path.join(out, 'diff-%s.txt' % name), 'w') as f:
            f.write('%s: characters %s, colours %s\n' % (
                name, 'same' if same else 'DIFFER', {True: 'same', False: 'DIFFER', None: '?'}[colour_same]))
            for r in range(ROWS):
                mark = ' ' if ref_text[r] == text[r] else '*'
                f.write('%s%2d xterm |%s\n%s%2d bevel |%s\n' % (mark, r, ref_text[r], mark, r, text[r]))
            for r, c, ch, fg, bg, shown in wrong[:20]:
                f.write('colour at %d,%d %r: xterm %d on %d, bevel shows %s\n' % (r, c, ch, fg, bg, shown))
    print('%-44s %s %s' % (name, 'same' if same else 'DIFF',
                           {True: 'colours same', False: 'colours DIFF', None: ''}[colour_same]),
          flush=True)


def FreshHome(home):
    shutil.rmtree(home, ignore_errors=True)
    os.makedirs(home)


def RunInteractive(xterm, bevel, result, out, name, command, steps, cwd):
    """The same command and steps in both; each snap compared. Each starts from an empty home
    folder: what a program keeps there (mc's history) would change its next screens."""
    FreshHome(xterm.env['HOME'])
    xterm.Start(['sh', '-c', command], cwd)
    references = []
    for kind, arg in steps:
        if kind == 'key': xterm.Key(arg)
        elif kind == 'type': xterm.Type(arg)
        elif kind == 'wait': time.sleep(float(arg))
        elif kind == 'snap': references.append(xterm.Snap())
    xterm.Stop()
    FreshHome(xterm.env['HOME'])
    shown = bevel.Run(command, steps, name)
    for i, (reference, screen) in enumerate(zip(references, shown)):
        Compare(result, out, '%s-%d' % (name, i + 1), reference, screen)


# vttest, walked on xterm: each entry of each menu chosen, Return pressed until the menu is back.

MENU = re.compile(r'Enter choice number \(0 - (\d+)\)')
SKIPPED_MENUS = {'5', '11.1.7', '12'}  # tests of keys pressed by hand (the keyboard, DECUDK); the parameters


def MenuTitle(text):
    for line in text:
        if line.strip():
            return line.strip()
    return ''


def WalkVttest(xterm, cwd, out):
    """Walks vttest on xterm; returns the steps taken (with a snap at each screen) and the
    screens seen."""
    steps, screens = [], []

    def act(kind, arg=''):
        steps.append((kind, arg))
        if kind == 'key': xterm.Key(arg)
        elif kind == 'type': xterm.Type(arg)
        elif kind == 'wait': time.sleep(float(arg))

    def snap():
        steps.append(('snap', ''))
        screen = xterm.Snap()
        screens.append(screen)
        return [RowText(row) for row in screen[0]]

    def settle(before):
        # Some tests take a while (a reset, a self-test): while the screen is as it was before
        # the key, it is looked at again later.
        for attempt in range(4):
            text = snap()
            if text != before or attempt == 3:
                return text
            steps.pop()
            screens.pop()
            act('wait', '1.5')

    top = []

    def walk(path, text, depth):
        title = MenuTitle(text)
        if not top:
            top.append(title)
        count = int(MENU.search('\n'.join(text)).group(1))
        for entry in range(1, count + 1):
            here = path + [str(entry)]
            if '.'.join(here) in SKIPPED_MENUS:
                continue
            print('vttest: %s' % '.'.join(here), flush=True)
            act('type', str(entry))
            act('key', 'enter')
            act('wait', '0.6')
            now = settle(text)
            for _ in range(30):
                if xterm.process.poll() is not None:
                    raise SystemExit('vttest ended on xterm at ' + '.'.join(here))
                joined = '\n'.join(now)
                if MENU.search(joined):
                    if MenuTitle(now) == title:
                        break
                    if depth > 0 and MenuTitle(now) == top[0]:
                        # The test went back to the main menu: down to this one again.
                        for step in path:
                            act('type', step)
                            act('key', 'enter')
                            act('wait', '0.6')
                        now = settle(now)
                        break
                    if depth < 2:  # deeper, the character-set menus only choose sets again
                        walk(here, now, depth + 1)
                    act('type', '0')
                    act('key', 'enter')
                    act('wait', '0.6')
                    now = settle(now)
                    continue
                before = now
                # A test that reads keys until q is left with q; any other screen with Return.
                if "Press 'q' to quit" in joined and 'Push <RETURN>' not in joined:
                    act('type', 'q')
                else:
                    act('key', 'enter')
                act('wait', '0.6')
                if 'RESET' in joined:
                    act('wait', '6')
                now = settle(before)
            text = now

    act('wait', '1.5')
    walk([], snap(), 0)
    act('type', '0')
    act('key', 'enter')
    return steps, screens


def RunVttest(xterm, bevel, result, out, cwd):
    xterm.Start(['vttest'], cwd)
    steps, references = WalkVttest(xterm, cwd, out)
    xterm.Stop()
    shown = bevel.Run('vttest', steps, 'vttest', wait_scale=0.5)
    for i, (reference, screen) in enumerate(zip(references, shown)):
        Compare(result, out, 'vttest-%03d' % (i + 1), reference, screen)


# Programs whose screens change by themselves: recorded once on a pseudo-terminal of 25 x 80,
# and the same bytes (up to each snap) replayed to both.

def Record(argv, steps, env, cwd):
    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(cwd)
        os.execvpe(argv[0], argv, env)
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack('HHHH', ROWS, COLUMNS, 0, 0))
    output, marks = b'', []

    def pump(seconds):
        nonlocal output
        end = time.time() + seconds
        while time.time() < end:
            ready, _, _ = select.select([fd], [], [], max(0.0, end - time.time()))
            if ready:
                try:
                    output += os.read(fd, 65536)
                except OSError:
                    return
    keys = {'enter': b'\r', 'esc': b'\x1b', 'tab': b'\t', 'space': b' ', 'f1': b'\x1bOP',
            'f2': b'\x1bOQ', 'f10': b'\x1b[21~', 'down': b'\x1b[B', 'up': b'\x1b[A'}
    pump(1.5)
    for kind, arg in steps:
        if kind == 'key': os.write(fd, keys.get(arg, arg.encode()))
        elif kind == 'type': os.write(fd, arg.encode())
        elif kind == 'wait': pump(float(arg))
        elif kind == 'snap':
            pump(0.5)
            marks.append(len(output))
    os.kill(pid, signal.SIGKILL)
    os.waitpid(pid, 0)
    return output, marks


def RunReplayed(xterm, bevel, result, out, name, argv, steps, env, cwd):
    output, marks = Record(argv, steps, env, cwd)
    for i, mark in enumerate(marks):
        path = os.path.join(cwd, 'replay-%s-%d' % (name, i))
        open(path, 'wb').write(output[:mark])
        command = 'stty raw -echo; cat %s; sleep 60' % path
        xterm.Start(['sh', '-c', command], cwd)
        time.sleep(1)
        reference = xterm.Snap()
        xterm.Stop()
        shown = bevel.Run(command, [('wait', '1.5'), ('snap', '')], '%s-%d' % (name, i))
        Compare(result, out, '%s-%d' % (name, i + 1), reference, shown[0])


# ---------------------------------------------------------------------------------------------
# Keys: the bytes each sends to a program, in each mode.

KEYS = (
    ['a', 'shift+a', 'enter', 'tab', 'shift+tab', 'ctrl+shift+tab', 'backspace', 'ctrl+backspace',
     'alt+backspace', 'esc', 'alt+x', 'alt+shift+a', 'ctrl+c', 'ctrl+space', 'ctrl+@', 'ctrl+[',
     'ctrl+\\', 'ctrl+]', 'ctrl+^', 'ctrl+_', 'ctrl+/', 'ctrl+?', 'ctrl+2', 'ctrl+3', 'ctrl+8',
     'ctrl+1'] +
    [m + k for k in ('up', 'down', 'left', 'right', 'home', 'end') for m in ('', 'shift+', 'ctrl+', 'alt+')] +
    [m + k for k in ('pgup', 'pgdn', 'ins', 'del') for m in ('', 'shift+', 'ctrl+')] +
    [m + 'f%d' % n for n in range(1, 13) for m in ('', 'shift+')] + ['ctrl+f1', 'ctrl+f5', 'alt+f4'] +
    ['kp_%d' % n for n in range(10)] +
    ['kp_period', 'kp_enter', 'kp_plus', 'kp_minus', 'kp_multiply', 'kp_divide', 'ctrl+kp_enter',
     'shift+kp_8'])
MODES = [('plain', ''), ('cursor keys', '\\033[?1h'), ('keypad', '\\033=')]


def KeyRecorder(folder, mode, count):
    out = os.path.join(folder, 'keys-out')
    return out, ("stty raw -echo; printf '%s'; dd bs=1 count=%d of=%s 2>/dev/null; "
                 "stty sane; sleep 2" % (mode, count, out))


def RunKeys(xterm, bevel, result, folder):
    for mode_name, mode in MODES:
        keys = KEYS if mode == '' else [k for k in KEYS if 'kp_' in k or any(
            k.endswith(x) for x in ('up', 'down', 'left', 'right', 'home', 'end', 'kp_5', 'enter'))]
        out, command = KeyRecorder(folder, mode, 100000)
        if os.path.exists(out): os.remove(out)
        xterm.Start(['sh', '-c', command], folder)
        for k in keys:
            xterm.Key(k)
            xterm.Key('|')
        time.sleep(0.5)
        xterm.Stop()
        reference = open(out, 'rb').read().split(b'|') if os.path.exists(out) else []
        os.remove(out) if os.path.exists(out) else None
        steps = []
        for k in keys:
            steps += [('key', k), ('key', '|')]
        steps.append(('wait', '0.5'))
        bevel.Run(command.replace('stty sane; sleep 2', 'stty sane'), steps + [('key', 'ctrl+d')], 'keys')
        shown = open(out, 'rb').read().split(b'|') if os.path.exists(out) else []
        for i, k in enumerate(keys):
            x = reference[i] if i < len(reference) else b'?'
            b = shown[i] if i < len(shown) else b'?'
            result.keys.append((k, mode_name, x, b))
            if x != b:
                print('key %-18s %-12s xterm %-16r bevel %r' % (k, mode_name, x, b), flush=True)


# ---------------------------------------------------------------------------------------------
# The programs.

def Programs(work):
    s = lambda t: ('snap', '') if t is None else t
    return [
        ('nano', 'nano -I notes.txt', [('wait', '1'), s(None), ('type', 'Typed in nano.'),
                                         ('key', 'enter'), s(None), ('key', 'ctrl+g'), ('wait', '0.5'),
                                         s(None), ('key', 'ctrl+x'), ('wait', '0.5'), ('key', 'ctrl+x'),
                                         ('wait', '0.5'), s(None), ('type', 'n'), ('wait', '0.5')]),
        ('vim', 'vim -u NONE -i NONE -N -c "syntax on" -c "set number" sample.c',
         [('wait', '1.5'), s(None), ('type', 'jjjw'), ('type', 'v'), ('type', 'jjj'), ('wait', '0.5'),
          s(None), ('key', 'esc'), ('type', ':help'), ('key', 'enter'), ('wait', '1'), s(None),
          ('type', ':qa!'), ('key', 'enter'), ('wait', '0.5')]),
        ('less', 'less -N text.txt', [('wait', '1'), s(None), ('key', 'space'), ('wait', '0.5'), s(None),
                                      ('type', '/line 9'), ('key', 'enter'), ('wait', '0.5'), s(None),
                                      ('key', '-'), ('key', 'shift+n'), ('wait', '0.5'), s(None),
                                      ('key', 'enter'), ('wait', '0.5'), s(None), ('type', 'q')]),
        ('man', 'man ls', [('wait', '2'), s(None), ('key', 'space'), ('wait', '0.5'), s(None),
                           ('type', 'q')]),
        ('mc', 'mc -u --nosubshell', [('wait', '2'), s(None), ('key', 'f9'), ('wait', '0.5'), s(None),
                                      ('key', 'esc'), ('key', 'esc'), ('wait', '0.5'), ('key', 'down'),
                                      ('key', 'down'), ('wait', '0.5'), s(None), ('key', 'f10'),
                                      ('wait', '0.5'), ('key', 'enter')]),
        ('dialog', 'dialog --title Bevel --checklist "Choose:" 15 50 4 a Alpha on b Beta off c Gamma off',
         [('wait', '1'), s(None), ('key', 'down'), ('key', 'space'), ('wait', '0.5'), s(None),
          ('key', 'enter')]),
        ('dialog-menu', 'dialog --title Menu --menu "Pick one" 12 40 4 1 One 2 Two 3 Three',
         [('wait', '1'), s(None), ('key', 'down'), ('wait', '0.5'), s(None), ('key', 'enter')]),
        ('whiptail', 'whiptail --title Bevel --yesno "Go on?" 10 40',
         [('wait', '1'), s(None), ('key', 'tab'), ('wait', '0.5'), s(None), ('key', 'enter')]),
        ('tmux', 'tmux -L tvx kill-server 2>/dev/null; tmux -L tvx -f tmux.conf new-session', [('wait', '2'), s(None), ('type', 'echo in tmux'),
                                                           ('key', 'enter'), ('wait', '0.5'), s(None),
                                                           ('key', 'ctrl+b'), ('type', '"'),
                                                           ('wait', '1'), s(None),
                                                           ('type', 'exit'), ('key', 'enter'),
                                                           ('wait', '0.5'), ('type', 'exit'),
                                                           ('key', 'enter')]),
        ('ncdu', 'ncdu -x tree', [('wait', '2'), s(None), ('key', 'down'), ('wait', '0.5'), s(None),
                                  ('type', '?'), ('wait', '0.5'), s(None), ('type', 'q'), ('type', 'q')]),
        ('patterns-colours', 'sh colours.sh; sleep 60', [('wait', '1.5'), s(None)]),
        ('patterns-256', 'sh colours256.sh; sleep 60', [('wait', '1.5'), s(None)]),
        ('patterns-text', 'sh text.sh; sleep 60', [('wait', '1.5'), s(None)]),
        ('patterns-lines', 'sh lines.sh; sleep 60', [('wait', '1.5'), s(None)]),
    ]


REPLAYED = [
    ('htop', ['htop', '-d', '10'], [('wait', '1.5'), ('snap', ''), ('key', 'f1'), ('wait', '1'),
                                    ('snap', ''), ('key', 'esc'), ('key', 'f2'), ('wait', '1'),
                                    ('snap', ''), ('type', 'q')]),
    ('top', ['top', '-d', '10'], [('wait', '1.5'), ('snap', ''), ('type', 'h'), ('wait', '1'),
                                  ('snap', ''), ('type', 'q')]),
]


def WriteFiles(work):
    os.makedirs(os.path.join(work, 'tree', 'a', 'b'), exist_ok=True)
    for i in range(5):
        open(os.path.join(work, 'tree', 'a', 'f%d' % i), 'w').write('x' * (1000 * (i + 1)))
    open(os.path.join(work, 'tree', 'a', 'b', 'big'), 'w').write('y' * 100000)
    open(os.path.join(work, 'notes.txt'), 'w').write('Notes\n\nA first line.\nA second line.\n')
    open(os.path.join(work, 'text.txt'), 'w').write(
        ''.join('line %d: the quick brown fox jumps over the lazy dog\n' % i for i in range(200)))
    open(os.path.join(work, 'sample.c'), 'w').write(
        '#include <stdio.h>\n\n/* A sample. */\nint main(void) {\n  int n = 42;\n'
        '  printf("%d\\n", n);\n  for (int i = 0; i < n; ++i)\n    if (i % 7 == 0) puts("seven");\n'
        '  return 0;\n}\n')
    open(os.path.join(work, 'tmux.conf'), 'w').write(
        'set -g status-left "[tvx]"\nset -g status-right "bevel"\nset -g automatic-rename off\n'
        'set -g default-terminal xterm-256color\n')
    open(os.path.join(work, 'colours.sh'), 'w').write(
        'for a in 0 1 2 4 5 7; do for f in 30 31 32 33 34 35 36 37 90 91 92 93 94 95 96 97; do '
        'printf "\\033[%s;%sm%3s\\033[m" $a $f $f; done; echo; done\n'
        'for b in 40 41 42 43 44 45 46 47 100 101 102 103 104 105 106 107; do '
        'printf "\\033[%sm %s \\033[m" $b $b; done; echo\n'
        'printf "\\033[38;2;255;0;0mtrue red\\033[m \\033[48;2;0;0;170mtrue blue\\033[m\\n"\n'
        'printf "\\033[38:2::0:170:0mcolon green\\033[m \\033[48;5;38mcube 38\\033[m\\n"\n')
    open(os.path.join(work, 'colours256.sh'), 'w').write(
        'for i in $(seq 0 255); do printf "\\033[48;5;%sm%4s\\033[m" $i $i; '
        '[ $((i % 16)) = 15 ] && echo; done\n')
    open(os.path.join(work, 'text.sh'), 'w').write(
        'printf "plain \\033[1mbold\\033[m \\033[2mdim\\033[m \\033[4munder\\033[m \\033[7mreverse\\033[m '
        '\\033[9mstrike\\033[m \\033[8mhidden\\033[m\\n"\n'
        'printf "UTF-8: \\303\\251\\303\\250 \\316\\261\\316\\262 \\320\\266 \\344\\270\\255\\346\\226\\207 e\\314\\201\\n"\n'
        'printf "tabs:\\ta\\tb\\tc\\n"\nprintf "\\033[3;40Hplaced\\033[5;1H"\n'
        'printf "x\\033[5b\\n"\nprintf "\\033#6double\\n\\033#3tall\\n\\033#4tall\\n"\n')
    open(os.path.join(work, 'lines.sh'), 'w').write(
        'printf "\\033(0lqqqqqqqk\\n x       x\\n mqqqqqqqj\\033(B\\n"\n'
        'printf "\\342\\224\\214\\342\\224\\200\\342\\224\\220 \\342\\225\\224\\342\\225\\220\\342\\225\\227\\n"\n'
        'printf "\\342\\226\\210\\342\\226\\223\\342\\226\\222\\342\\226\\221\\n"\n')


def FreeDisplay():
    for n in range(90, 200):
        if not os.path.exists('/tmp/.X11-unix/X%d' % n) and not os.path.exists('/tmp/.X%d-lock' % n):
            return ':%d' % n
    raise SystemExit('no free X display number')


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument('bevel', help='the bevel binary')
    parser.add_argument('--out', help='where the differing screens are written')
    parser.add_argument('--only', default='vttest,programs,keys')
    args = parser.parse_args()
    only = set(args.only.split(','))
    binary = os.path.abspath(args.bevel)
    source = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    base = tempfile.mkdtemp(prefix='terminal-vs-xterm-')
    out = os.path.abspath(args.out) if args.out else os.path.join(base, 'differences')
    os.makedirs(out, exist_ok=True)
    desk = os.path.join(base, 'desktop')
    shutil.copytree(os.path.join(source, 'assets'), desk)
    home = os.path.join(base, 'home')
    os.makedirs(home)
    WriteFiles(desk)
    env = {k: v for k, v in os.environ.items() if k not in ('LINES', 'COLUMNS', 'TMUX')}
    env.update(HOME=home, LANG='C.UTF-8', LC_ALL='C.UTF-8', TERM='xterm-256color',
               SHELL='/bin/sh', MANPAGER='less', PAGER='less')
    display = FreeDisplay()
    xvfb = subprocess.Popen(['Xvfb', display, '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'],
                            stderr=subprocess.DEVNULL)
    try:
        time.sleep(1)
        xterm = Xterm(display, base, env)
        bevel = Bevel(binary, desk, env)
        result = Result()
        if 'programs' in only:
            for name, command, steps in Programs(desk):
                RunInteractive(xterm, bevel, result, out, name, command, steps, desk)
            for name, argv, steps in REPLAYED:
                RunReplayed(xterm, bevel, result, out, name, argv, steps, env, desk)
        programs = list(result.screens)
        if 'vttest' in only:
            RunVttest(xterm, bevel, result, out, desk)
        vttest = result.screens[len(programs):]
        if 'keys' in only:
            RunKeys(xterm, bevel, result, desk)
    finally:
        xvfb.terminate()
        xvfb.wait()

    def count(screens):
        same = sum(1 for s in screens if s[1])
        coloured = [s for s in screens if s[2] is not None]
        return '%d of %d screens with the same characters, %d of %d with the same colours' % (
            same, len(screens), sum(1 for s in coloured if s[2]), len(coloured))
    print()
    if programs: print('programs: ' + count(programs))
    if vttest: print('vttest:   ' + count(vttest))
    if result.keys:
        print('keys:     %d of %d key presses send what xterm sends' % (
            sum(1 for k in result.keys if k[2] == k[3]), len(result.keys)))
    print('differences in ' + out)


if __name__ == '__main__':
    main()
