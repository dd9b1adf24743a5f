#!/usr/bin/python3
"""The page in a browser engine (engines.py), driven as a player drives it:
the mouse, the keyboard and fingers through the browser's own input, the
screen through its screenshots, screen readers through its accessibility
tree. Expected places, colours and texts are the design's, written here.

  test_page.py ENGINE SITE SINGLE_FILE TEST   runs one test (a method of Page)
                                              in chromium, firefox or webkit

A test skips, saying why, where the engine is missing; where the engine
cannot give one part of a test, the rest runs and the test then skips,
naming that part.
"""

import contextlib
import functools
import http.server
import os
import shutil
import socketserver
import struct
import sys
import tempfile
import threading
import time
import unittest
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import engines  # noqa: E402
import model  # noqa: E402

SKIP = 77


def skip(reason):
    """Ends the running test as skipped; the run then exits with SKIP."""
    raise unittest.SkipTest(reason)


WHITE, BLACK, BLUE = (255, 255, 255), (0, 0, 0), (0, 0, 255)
RED_RGB, GREEN_RGB = (255, 0, 0), (0, 192, 0)
COLOUR_OF = {model.RED: 'rgb(255, 0, 0)', model.GREEN: 'rgb(0, 192, 0)'}

# axe-core, from npm, installed beside the tests' build (package.json here).
AXE_HOME = os.environ.get('NUBO_WEB_NODE_MODULES', os.path.join(os.path.dirname(os.path.abspath(__file__)), 'node_modules'))
try:
    with open(os.path.join(AXE_HOME, 'axe-core', 'axe.min.js')) as f:
        AXE = f.read()
except OSError:
    AXE = None

RULES = ("Players alternate turns.  For each turn, a player clicks in an empty space between two dots to "
         "create a line between those two dots.  When a player completes a small box, the box is filled in "
         "with that player's color.  When all 25 of the boxes are filled, the player who has completed the "
         "greatest number of boxes is the winner.")
ABOUT = "Nubo, this version of the classic game of dots and boxes, was written by the Nubo team in October 2003."


def png_pixels(data):
    """(width, height, rows of (r, g, b)) of an 8-bit RGB or RGBA PNG."""
    assert data[:8] == b'\x89PNG\r\n\x1a\n'
    pos, idat, width = 8, b'', 0
    while pos < len(data):
        length, kind = struct.unpack('>I4s', data[pos:pos + 8])
        chunk = data[pos + 8:pos + 8 + length]
        if kind == b'IHDR':
            width, height, depth, colour = struct.unpack('>IIBB', chunk[:10])
            assert depth == 8 and colour in (2, 6)
            channels = 3 if colour == 2 else 4
        elif kind == b'IDAT':
            idat += chunk
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous, i = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[i], bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            a = line[x - channels] if x >= channels else 0
            b = previous[x]
            c = previous[x - channels] if x >= channels else 0
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x:x + 3]) for x in range(0, stride, channels)])
        previous = line
    return width, height, rows


class Quiet(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map,
                          **{'.wasm': 'application/wasm', '.webmanifest': 'application/manifest+json',
                             '.woff2': 'font/woff2', '.js': 'text/javascript'})

    def log_message(self, *args):
        pass

    def do_GET(self):
        # The files the test holds back, as a network that never brings them.
        if self.path.split('?')[0] in self.server.held:
            self.send_error(404)
            return
        super().do_GET()


class Server:
    """The page's folder, served on 127.0.0.1 by this test alone."""

    def __init__(self, directory, port=0):
        handler = functools.partial(Quiet, directory=directory)
        socketserver.TCPServer.allow_reuse_address = True
        self.httpd = http.server.ThreadingHTTPServer(('127.0.0.1', port), handler)
        self.httpd.held = set()
        self.port = self.httpd.server_address[1]
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def url(self, path=''):
        return 'http://127.0.0.1:%d/%s' % (self.port, path)

    def stop(self):
        self.httpd.shutdown()
        self.httpd.server_close()


class Page(unittest.TestCase):
    engine_class = None
    site = None
    single = None

    def setUp(self):
        self.server = Server(self.site)
        self.profile = tempfile.mkdtemp(prefix='nubo-%s-' % self.engine_class.__name__.lower())
        self.browser = None
        self.lacking = []

    def tearDown(self):
        self.close()
        self.server.stop()

    # The browser.
    def open(self, path='', width=800, height=600, ratio=1, mobile=False, url=None, wait=True, before=None,
             media=None):
        self.browser = self.engine_class(self.profile)
        try:
            self.browser.start(width, height, ratio, mobile, before, media)
        except engines.Missing as missing:
            skip(str(missing))
        self.browser.get(url or self.server.url(path))
        if wait:
            self.wait_for_window()

    def close(self):
        """The browser ended, its profile gone: the next open starts afresh."""
        if self.browser:
            self.browser.quit()
            self.browser = None
        shutil.rmtree(self.profile, ignore_errors=True)

    @contextlib.contextmanager
    def part(self):
        """A part of a test that an engine may be unable to run: the rest runs."""
        try:
            yield
        except engines.Unsupported as reason:
            self.lacking.append(str(reason))

    def js(self, script, *args):
        return self.browser.js(script, *args)

    def wait_until(self, condition, what, seconds=15):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            value = condition()
            if value:
                return value
            time.sleep(0.02)
        self.fail('waited %g s in vain for %s' % (seconds, what))

    def wait_for_window(self):
        # The module's window: the one written into the page is inert, and goes as it shows.
        self.wait_until(lambda: self.js(
            "const w = document.getElementById('frmNubo');"
            "return !!w && !w.closest('[inert]') && getComputedStyle(w).visibility == 'visible'"), 'the window')

    def origin(self):
        """The client area's top left corner in CSS pixels of the viewport, and the window's scale."""
        r = self.js("const r = document.getElementById('clientArea').getBoundingClientRect();"
                    "return [r.left, r.top, r.width]")
        return r[0], r[1], r[2] / 418

    def at(self, point, origin=None):
        x, y, scale = origin or self.origin()
        return x + point[0] * scale, y + point[1] * scale

    # Input, as the browser receives it from the system. origin: where the
    # window is, where the caller knows it has not moved since.
    def click(self, point, button='left', origin=None):
        self.browser.mouse([self.at(point, origin)], button)

    def press_move_release(self, start, end):
        self.browser.mouse([self.at(start), self.at(end)])

    def touch(self, *strokes):
        """Fingers down at the first point of each stroke, moved along it, lifted."""
        window = self.origin()
        self.browser.touch([[self.at(p, window) for p in stroke] for stroke in strokes])
        time.sleep(0.05)

    def key(self, key, code, ctrl=False, alt=False, shift=False, repeat=False, text=None):
        self.browser.key(key, code, ctrl, alt, shift, repeat, text)

    # What the page shows.
    def state(self):
        """Each side's and square's colour at its centre, the captions, the winner."""
        # One look at where the window is, not one for each of the 85 points.
        window = self.origin()
        points = [self.at(p, window) for p in [model.centre(model.side(s)) for s in range(1, 61)]
                  + [model.centre(model.square(k)) for k in range(1, 26)]]
        return self.js("""
            const colours = arguments[0].map(p => {
                const e = document.elementFromPoint(p[0], p[1]);
                return e ? getComputedStyle(e).backgroundColor : null;
            });
            const text = id => document.getElementById(id).textContent;
            const shown = id => getComputedStyle(document.getElementById(id)).visibility == 'visible';
            return {sides: colours.slice(0, 60), squares: colours.slice(60), red: text('lblScoreRed'),
                    green: text('lblScoreGreen'), turn: text('lblTurn'), turnShown: shown('lblTurn'),
                    winner: text('lblWinner'), winnerShown: shown('lblWinner'),
                    live: document.querySelector('[aria-live]').textContent.replace(/\\u00a0$/, '')};
        """, points)

    def assert_matches(self, m, shown, where):
        for s in range(1, 61):
            self.assertEqual(shown['sides'][s - 1], COLOUR_OF.get(m.side[s], 'rgba(0, 0, 0, 0)'),
                             '%s: side %d' % (where, s))
        for k in range(1, 26):
            self.assertEqual(shown['squares'][k - 1], COLOUR_OF.get(m.square[k], 'rgba(0, 0, 0, 0)'),
                             '%s: square %d' % (where, k))
        self.assertEqual((shown['red'], shown['green']), (str(m.score['RED']), str(m.score['GREEN'])), where)
        if m.over():
            self.assertFalse(shown['turnShown'], where)
            self.assertEqual(shown['winner'], 'Winner:\n' + m.winner(), where)
            self.assertTrue(shown['winnerShown'], where)
        else:
            self.assertEqual(shown['turn'], m.to_move, where)
            self.assertEqual(shown['winner'], '', where)

    def screenshot(self):
        return png_pixels(self.browser.screenshot())

    def box(self):
        return self.js("""
            const d = document.querySelector('dialog[open]');
            if (!d) return null;
            return {title: document.getElementById(d.getAttribute('aria-labelledby')).textContent,
                    text: document.getElementById(d.getAttribute('aria-describedby')).textContent,
                    buttons: [...d.querySelectorAll('button')].map(b => b.textContent),
                    focusInside: d.contains(document.activeElement)};
        """)

    def focused(self):
        return self.js("return document.activeElement && (document.activeElement.id || document.activeElement.tagName)")

    def menu_point(self, caption):
        return self.js("""
            for (const e of document.querySelectorAll('[role=menuitem]'))
                if (e.firstChild && e.firstChild.textContent + (e.children[1] ? e.children[1].textContent : '')
                        + (e.children[2] ? e.children[2].textContent : '') == arguments[0]
                    || e.firstElementChild && e.firstElementChild.textContent == arguments[0]) {
                    const r = e.getBoundingClientRect();
                    return [r.left + r.width / 2, r.top + r.height / 2];
                }
            return null;""", caption)

    def click_page(self, point):
        self.browser.mouse([point])

    def console_errors(self):
        return self.browser.console_errors()

    # The tests.
    def test_the_page_stands_as_designed_to_the_pixel(self):
        for width, height, ratio, mobile in ((800, 600, 1, False), (800, 600, 2, False), (360, 640, 2, True)):
            with self.subTest(width=width, height=height, ratio=ratio):
                self.open(width=width, height=height, ratio=ratio, mobile=mobile)
                self.assertEqual(self.browser.title(), "Quarro's Nubo")  # the browser drops the leading blank
                x, y, scale = self.origin()
                window = self.js("const r = document.getElementById('frmNubo').getBoundingClientRect();"
                                 "return [r.left, r.top, r.width, r.height, document.documentElement.scrollWidth]")
                if not mobile:
                    # 418 by 346 and a menu bar of 20, centred.
                    self.assertEqual((scale, window[:4]), (1, [191, 117, 418, 366]))
                    self.assertEqual((x, y), (191, 137))
                else:
                    # Scaled down to the phone's width, proportions kept, centred, nothing cut off.
                    self.assertAlmostEqual(scale, 360 / 418, places=3)
                    self.assertAlmostEqual(window[2], 360, places=1)
                    self.assertAlmostEqual(window[3], 366 * 360 / 418, places=1)
                    self.assertEqual(window[0], 0)
                    self.assertAlmostEqual(window[1], (640 - 366 * 360 / 418) // 2, delta=1)
                    self.assertLessEqual(window[4], 360)
                for name, rect in model.LABELS.items():
                    shown = self.js("const r = document.getElementById(arguments[0]).getBoundingClientRect();"
                                    "return [r.left, r.top, r.width, r.height]", name)
                    expected = [x + rect[0] * scale, y + rect[1] * scale, rect[2] * scale, rect[3] * scale]
                    for a, b in zip(shown, expected):
                        self.assertAlmostEqual(a, b, delta=self.browser.layout_unit, msg=name)
                if ratio == 1:
                    # The sheet is sent in the page without its comments and
                    # layout: the engine reads from it the rules of the sheet as written.
                    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'web',
                                           'nubo.css')) as f:
                        written = f.read()
                    sent, read = self.js("""
                        const rules = sheet => [...sheet.cssRules].map(rule => rule.cssText);
                        const written = new CSSStyleSheet();
                        written.replaceSync(arguments[0]);
                        return [rules([...document.styleSheets].find(s => s.cssRules[0].selectorText == '#page')),
                                rules(written)];""", written)
                    self.assertIn('#page', sent[0])
                    self.assertEqual(sent, read)
                w, h, rows = self.screenshot()
                self.assertEqual((w, h), (width * ratio, height * ratio))

                def pixel(px, py):
                    return rows[int((y + py * scale) * ratio)][int((x + px * scale) * ratio)]
                if not mobile:
                    for d in range(1, 37):  # every dot's middle is the dot's colour
                        cx, cy = model.centre(model.dot(d))
                        self.assertEqual(pixel(cx, cy), BLUE, 'dot %d' % d)
                    for s in range(1, 61):
                        self.assertEqual(pixel(*model.centre(model.side(s))), WHITE, 'side %d' % s)
                    # The title line: three rows from y 42, from x 40 to 378.
                    for py, colour in ((41, WHITE), (42, BLACK), (44, BLACK), (45, WHITE)):
                        self.assertEqual(pixel(100, py + 1 / (2 * ratio)), colour, 'title line row %d' % py)
                    # A label's border: one pixel, crisp at every pixel density.
                    for px, colour in ((51, WHITE), (52, BLACK), (53, WHITE)):
                        self.assertEqual(pixel(px + 1 / (2 * ratio), 215), colour, "RED score's border at %d" % px)
                    if ratio == 2:  # two device pixels of one CSS pixel, both black, no blur beside them
                        row = rows[int((y + 215) * 2)]
                        self.assertEqual([row[int((x + 52) * 2) + i] for i in (-1, 0, 1, 2)],
                                         [WHITE, BLACK, BLACK, WHITE])
                    self.assertEqual(pixel(60, 100), BLACK)  # the turn's black ground
                self.close()

    def test_whole_games_by_mouse_match_the_model_after_every_move(self):
        self.open()
        for wanted in (lambda m: m.winner() == model.RED, lambda m: m.winner() == model.GREEN):
            order = model.find_game(wanted)
            m = model.Model()
            self.assert_matches(m, self.state(), 'new game')
            for number, s in enumerate(order + order[:3]):  # then three sides drawn already
                m.play(s)
                self.click(model.centre(model.side(s)))
                self.assert_matches(m, self.state(), 'move %d, side %d' % (number + 1, s))
            self.assertEqual(self.focused(), 'cmdNewGame')  # no click on the board took the focus
            self.click(model.centre(model.LABELS['cmdNewGame']))
            self.assert_matches(model.Model(), self.state(), 'after New Game')
        self.assertEqual(self.console_errors(), [])

    def test_a_click_is_a_press_and_a_release_of_the_primary_button_on_one_side(self):
        self.open()
        m = model.Model()
        self.press_move_release(model.centre(model.side(1)), model.centre(model.side(2)))
        self.click(model.centre(model.square(1)))  # no side there
        self.click((model.side(1)[0] - 1, model.side(1)[1] + 4))  # a pixel left of side 1
        self.assert_matches(m, self.state(), 'no click')
        for s in (1, 60):  # the rectangles' corners are theirs
            x, y, w, h = model.side(s)
            self.click((x + 0.5, y + 0.5) if s == 1 else (x + w - 0.5, y + h - 0.5))
            m.play(s)
            self.assert_matches(m, self.state(), 'corner of side %d' % s)
        # Last, as the browser's own menu that it may open takes the clicks after it.
        self.click(model.centre(model.side(2)), button='right')
        self.assert_matches(m, self.state(), 'right click')

    def test_screen_readers_hear_each_move_and_read_every_line_and_box(self):
        self.open()
        sentences = []
        for s in (1, 6, 7, 12):
            self.click(model.centre(model.side(s)))
            sentences.append(self.state()['live'])
        self.assertEqual(sentences, [
            'RED drew 1,1 to 1,2. GREEN to move.',
            'GREEN drew 1,1 to 2,1. RED to move.',
            'RED drew 1,2 to 2,2. GREEN to move.',
            'GREEN drew 2,1 to 2,2 and filled box 1,1. RED 0, GREEN 1. GREEN moves again.'])
        self.assertEqual(self.focused(), 'cmdNewGame')
        with self.part():
            nodes = self.browser.accessibility_tree()

            def named(role):
                return [n.get('name', {}).get('value', '') for n in nodes
                        if n.get('role', {}).get('value') == role and not n.get('ignored')]
            buttons = named('button')
            self.assertIn('Line between dots 1, 1 and 1, 2, drawn by RED', buttons)
            self.assertIn('Line between dots 2, 1 and 2, 2, drawn by GREEN', buttons)
            self.assertIn('Line between dots 6, 5 and 6, 6, not drawn', buttons)
            self.assertEqual(len([b for b in buttons if b.startswith('Line between dots')]), 60)
            self.assertEqual(sorted(b for b in buttons if not b.startswith('Line')), ['Exit', 'New Game'])
            images = named('image')
            self.assertIn('Box in row 1, column 1, filled by GREEN', images)
            self.assertIn('Box in row 5, column 5, open', images)
            self.assertEqual(len(images), 25)
            groups = named('group')
            for name in ('Player Turn: GREEN', 'RED Score: 0', 'GREEN Score: 1'):
                self.assertIn(name, groups)
            self.assertEqual(named('menubar'), [''])
            self.assertEqual(sorted(named('menuitem'))[:2], ['File', 'Help'])
            status = [n for n in nodes if n.get('role', {}).get('value') == 'status']
            self.assertEqual(len(status), 1)
        # The board is one stop of the keyboard: Tab reaches side 1, arrows move, Enter draws.
        self.key('Tab', 'Tab', shift=True)  # from New Game back to the board's one stop
        self.assertEqual(self.js("return document.activeElement.getAttribute('aria-label')"),
                         'Line between dots 1, 1 and 1, 2, drawn by RED')
        self.key('ArrowRight', 'ArrowRight')
        self.key('ArrowDown', 'ArrowDown')  # side 2, then 13
        self.assertEqual(self.js("return document.activeElement.getAttribute('aria-label')"),
                         'Line between dots 2, 2 and 2, 3, not drawn')
        self.key('Enter', 'Enter', text='\r')
        self.assertEqual(self.state()['live'], 'GREEN drew 2,2 to 2,3. RED to move.')
        self.key(' ', 'Space', text=' ')  # drawn already: nothing
        self.assertEqual(self.state()['turn'], 'RED')
        self.assertEqual(self.js("return [...document.querySelectorAll('#board [tabindex=\"0\"]')].length"), 1)
        self.key('Tab', 'Tab', shift=True)
        self.assertEqual(self.focused(), 'mnuFile')
        self.key('Tab', 'Tab')
        self.key('Tab', 'Tab')
        self.assertEqual(self.focused(), 'cmdNewGame')

    def test_the_same_sentence_twice_in_a_row_still_changes_what_a_reader_hears(self):
        self.open()
        self.click(model.centre(model.side(1)))
        self.key('Tab', 'Tab', shift=True)  # from New Game to the board's one stop: side 1, drawn
        live = "return document.querySelector('[aria-live]').textContent"
        heard = [self.js(live)]
        for _ in range(3):
            self.key('Enter', 'Enter', text='\r')
            heard.append(self.js(live))
        # A reader hears a live region when its text changes: the same
        # sentence again differs from the last by a trailing no-break space.
        self.assertEqual([h[:-1] if h.endswith('\u00a0') else h for h in heard],
                         ['RED drew 1,1 to 1,2. GREEN to move.'] + ['Line 1,1 to 1,2 is drawn already.'] * 3)
        for before, after in zip(heard, heard[1:]):
            self.assertNotEqual(before, after)
        self.assertEqual(self.state()['turn'], 'GREEN')

    def test_new_game_exit_and_the_boxes_do_what_the_player_asks(self):
        self.open()
        self.click(model.centre(model.side(1)))
        # Rules from the menu by mouse, modal, closed by Escape.
        expanded = "return ['mnuFile', 'mnuHelp'].map(m => document.getElementById(m).getAttribute('aria-expanded'))"
        self.click_page(self.menu_point('File'))
        self.assertEqual(self.js(expanded), ['true', 'false'])
        self.click_page(self.menu_point('File'))  # a press on an open menu's title closes it
        self.assertEqual(self.js(expanded), ['false', 'false'])
        self.click_page(self.menu_point('Help'))
        self.assertEqual(self.js(expanded), ['false', 'true'])
        self.click_page(self.menu_point('Rules of the Game'))
        self.assertEqual(self.box(), {'title': 'Rules of the Game', 'text': RULES, 'buttons': ['OK'],
                                      'focusInside': True})
        # Announced as a modal dialog named by its title.
        with self.part():
            dialogs = [(n.get('name', {}).get('value'), {p['name']: p['value'].get('value')
                                                         for p in n.get('properties', [])})
                       for n in self.browser.accessibility_tree()
                       if n.get('role', {}).get('value') == 'dialog' and not n.get('ignored')]
            self.assertEqual([(name, props.get('modal')) for name, props in dialogs], [('Rules of the Game', True)])
        self.click(model.centre(model.side(2)))  # input to the game is ignored while the box is open
        self.key('n', 'KeyN', ctrl=True)
        # Events that still reach the window's elements under the box, as a
        # script's or an assistive technology's do: the game ignores them too.
        x, y, scale = self.origin()
        self.js("""
            const [x, y] = arguments[0];
            const side = [...document.querySelectorAll('#board button')].find(b => {
                const r = b.getBoundingClientRect();
                return r.left <= x && x < r.right && r.top <= y && y < r.bottom;
            });
            for (const type of ['pointerdown', 'pointerup'])
                side.dispatchEvent(new PointerEvent(type, {bubbles: true, pointerType: 'mouse', button: 0}));
            side.dispatchEvent(new KeyboardEvent('keydown', {bubbles: true, key: 'Enter'}));
            document.getElementById('cmdNewGame').click();
            document.getElementById('mnuNewGame').click();
            document.dispatchEvent(new KeyboardEvent('keydown', {bubbles: true, key: 'n', ctrlKey: true}));
        """, self.at(model.centre(model.side(3)), (x, y, scale)))
        self.key('Tab', 'Tab')
        self.assertTrue(self.box()['focusInside'])
        self.key('Escape', 'Escape')
        self.assertIsNone(self.box())
        self.assertEqual(self.focused(), 'cmdNewGame')  # given back
        m = model.Model()
        m.play(1)
        self.assert_matches(m, self.state(), 'after the Rules')
        # About by its shortcut, closed by Enter.
        self.key('a', 'KeyA', ctrl=True)
        self.assertEqual(self.box(), {'title': 'About Nubo', 'text': ABOUT, 'buttons': ['OK'], 'focusInside': True})
        self.key('a', 'KeyA', ctrl=True, repeat=True)  # held down: still one box
        self.assertEqual(self.js("return document.querySelectorAll('dialog').length"), 1)
        with self.part():
            self.key('Enter', 'Enter', text='\r')
            self.assertIsNone(self.box())
        if self.box():  # where Enter could not be tried
            self.key('Escape', 'Escape')
        # The menus from the keyboard: F10, Down opens File on New Game, Enter runs it.
        self.key('F10', 'F10')
        self.assertEqual(self.focused(), 'mnuFile')
        self.key('ArrowRight', 'ArrowRight')
        self.assertEqual(self.focused(), 'mnuHelp')
        self.key('ArrowDown', 'ArrowDown')
        self.assertEqual(self.focused(), 'mnuRules')
        self.key('ArrowDown', 'ArrowDown')  # past the separator
        self.assertEqual(self.focused(), 'mnuAbout')
        self.key('ArrowLeft', 'ArrowLeft')
        self.assertEqual(self.focused(), 'mnuNewGame')
        self.key('Escape', 'Escape')  # closed, the focus back where it was before the bar
        self.assertEqual(self.js("return document.getElementById('mnuFile').getAttribute('aria-expanded')"), 'false')
        self.assertEqual(self.focused(), 'cmdNewGame')
        self.key('F10', 'F10')
        self.key('Enter', 'Enter', text='\r')
        self.assertEqual(self.focused(), 'mnuNewGame')
        self.key('Enter', 'Enter', text='\r')
        self.assert_matches(model.Model(), self.state(), 'after New Game from the menu')
        self.assertEqual(self.state()['live'], 'New game. RED to move.')
        self.assertEqual(self.focused(), 'cmdNewGame')
        # New Game by button and by Ctrl+R's neighbour Ctrl+N (as far as the browser hands it over).
        for how in ('button', 'shortcut', 'alternative'):
            self.click(model.centre(model.side(5)))
            if how == 'button':
                self.click(model.centre(model.LABELS['cmdNewGame']))
            elif how == 'shortcut':
                self.key('n', 'KeyN', ctrl=True)
            else:
                self.key('n', 'KeyN', ctrl=True, alt=True)
            self.assert_matches(model.Model(), self.state(), 'New Game by ' + how)
            self.assertEqual(self.origin()[:2], (191, 137))
        # Exit: the window goes, the page says so and starts again on request.
        self.click(model.centre(model.LABELS['cmdExit']))
        ended = self.js("return [!!document.getElementById('frmNubo'), document.getElementById('ended').textContent]")
        self.assertEqual(ended, [False, 'The game has ended.Play again'])
        self.js("document.getElementById('playAgain').click()")
        self.wait_for_window()
        self.assert_matches(model.Model(), self.state(), 'started again')
        # Exit by its shortcut.
        self.key('x', 'KeyX', ctrl=True)
        self.assertFalse(self.js("return !!document.getElementById('frmNubo')"))

    def test_a_run_time_error_shows_its_box_and_ends_the_game(self):
        # Errors no player can cause, made by the tests' build of the page: in
        # a handler of the form, in one of the page's own handlers outside the
        # form's, and in a call the browser refuses at the page's boundary.
        rows = (('nubotestside', 61, "Control array element 'lblSide(61)' does not exist"),
                ('nubotestthrow', 1, "the page's handler failed"),
                ('nubotestthrow', 2, 'TypeError: '))
        for event, button, error in rows:
            with self.subTest(event=event, button=button):
                self.close()
                self.open()
                self.click(model.centre(model.side(1)))  # a game under way
                m = model.Model()
                m.play(1)
                self.assert_matches(m, self.state(), 'before the error')
                self.js("document.dispatchEvent(new MouseEvent(arguments[0], {button: arguments[1]}))", event, button)
                box = self.box()
                self.assertIsNotNone(box)
                self.assertTrue(box['text'].startswith('Run-time error: ' + error), box['text'])
                self.assertEqual({k: box[k] for k in ('title', 'buttons', 'focusInside')},
                                 {'title': " Quarro's Nubo", 'buttons': ['OK'], 'focusInside': True})
                errors = self.console_errors()
                self.assertTrue(any('nubo: run-time error: ' + error in e for e in errors), errors)
                # Nothing of the game runs while the box is up: not a click, a
                # key on the board or a menu's access key.
                window = "return document.getElementById('frmNubo').outerHTML"
                before = self.js(window)
                self.click(model.centre(model.side(30)))
                self.js("document.elementFromPoint(arguments[0], arguments[1]).dispatchEvent("
                        "new KeyboardEvent('keydown', {key: 'Enter', bubbles: true}))",
                        *self.at(model.centre(model.side(2))))
                with self.part():
                    self.key('f', 'KeyF', alt=True)
                self.assertEqual(self.js(window), before)
                self.assertEqual(self.box()['text'], box['text'])
                with self.part():
                    self.key('Enter', 'Enter', text='\r')
                    self.assertIsNone(self.box())
                if self.box():  # where Enter could not be tried
                    self.key('Escape', 'Escape')
                self.assertIsNone(self.box())
                self.assertFalse(self.js("return !!document.getElementById('frmNubo')"))
                self.assertEqual(self.js("return document.getElementById('ended').textContent"),
                                 'The game has ended.Play again')
                # Once it has ended, the page's hooks move nothing either.
                self.js("document.dispatchEvent(new MouseEvent('nubotestside', {button: 30}))")
                self.assertIsNone(self.box())
                self.assertFalse(self.js("return !!document.getElementById('frmNubo')"))

    def test_a_tap_draws_the_nearest_side_and_an_unclear_tap_a_drag_or_a_pinch_nothing(self):
        self.open(width=360, height=640, ratio=2, mobile=True)
        m = model.Model()
        self.touch([(200, 72)])  # near the top of the first box
        m.play(1)
        self.assert_matches(m, self.state(), 'tap near side 1')
        time.sleep(0.4)  # no second tap
        self.touch([(200, 74)])  # nearest the drawn top: nothing, though the left is clearly next
        self.assert_matches(m, self.state(), 'tap by a drawn side')
        self.touch([(250, 130)])  # the middle of a box
        self.touch([(276, 156)])  # a corner: as near the top as the left
        self.touch([(320, 152), (320, 152), (350, 152)])  # a drag along a side
        self.touch([(300, 150), (290, 150)], [(330, 150), (340, 150)])  # a pinch
        self.assert_matches(m, self.state(), 'unclear taps, a drag and a pinch')
        self.touch([(395, 250)])  # a little right of the board's right edge
        m.play(55)
        self.assert_matches(m, self.state(), 'tap right of the board')
        # The menus by touch: a tap on File opens it, a tap on Help's item opens its box.
        for caption in ('Help', 'About Nubo...'):
            self.browser.touch([[self.menu_point(caption)]])
            time.sleep(0.1)
        self.assertEqual(self.box()['title'], 'About Nubo')
        self.touch([(200, 112)])  # a tap on the board while the box is open draws nothing
        ok = self.js("const r = document.querySelector('dialog[open] button').getBoundingClientRect();"
                     "return [r.left + r.width / 2, r.top + r.height / 2]")
        self.browser.touch([[ok]])
        self.wait_until(lambda: self.box() is None, 'the box to close on a tap on OK')
        self.assert_matches(m, self.state(), 'after the box, by touch')
        self.assertEqual(self.js("return getComputedStyle(document.getElementById('frmNubo')).userSelect"), 'none')
        self.assertEqual(self.js("return getComputedStyle(document.getElementById('page')).touchAction"),
                         'manipulation')

    def test_the_page_plays_offline_after_the_first_visit_and_as_one_file_from_disk(self):
        self.open()
        self.wait_until(lambda: self.js("return navigator.serviceWorker.ready.then(r => !!r.active)"),
                        'the service worker')
        self.browser.refresh()  # the worker takes the page over
        self.wait_for_window()
        self.wait_until(lambda: self.js("return !!navigator.serviceWorker.controller"), 'the worker to control')
        self.server.stop()
        self.server = Server(tempfile.mkdtemp(prefix='nubo-nothing-'))  # for tearDown; serves nothing
        self.browser.offline()
        self.browser.refresh()
        self.wait_for_window()
        m = model.Model()
        m.play(1)
        self.click(model.centre(model.side(1)))
        self.assert_matches(m, self.state(), 'offline')
        self.assertTrue(self.js("return document.fonts.check('bold 20px \"Nubo Sans\"')"))
        self.close()
        self.open(url='file://' + os.path.abspath(self.single))
        self.click(model.centre(model.side(60)))
        m = model.Model()
        m.play(60)
        self.assert_matches(m, self.state(), 'from file://')
        self.assertEqual(self.console_errors(), [])

    def test_bad_input_leaves_the_game_whole(self):
        self.open(path='?x=%3Cscript%3E&&=#%00frag')
        m = model.Model()
        # Clicks at any rate anywhere on the window, the game checked after them.
        points = [(x, y) for y in range(0, 346, 7) for x in range(0, 418, 9)
                  if not (184 <= x < 393 and 296 <= y < 329)]  # not on the buttons
        window = self.origin()  # clicks on the board move no window
        for point in points:
            hit = [s for s in range(1, 61) if model.side(s)[0] <= point[0] < model.side(s)[0] + model.side(s)[2]
                   and model.side(s)[1] <= point[1] < model.side(s)[1] + model.side(s)[3]]
            if hit:
                m.play(hit[0])
            self.click(point, origin=window)
        self.assert_matches(m, self.state(), 'after %d clicks' % len(points))
        # The viewport changing in the middle of a game: re-centred, nothing lost.
        for width, height in ((500, 300), (300, 500), (800, 600)):
            with self.part():
                self.browser.viewport(width, height)
                time.sleep(0.1)
                x, y, scale = self.origin()
                self.assertAlmostEqual(scale, min(1, width / 418, height / 366), places=3)
                self.assert_matches(m, self.state(), 'at %dx%d' % (width, height))
        # A box open when New Game's shortcut comes: ignored.
        self.key('r', 'KeyR', ctrl=True)
        self.key('n', 'KeyN', ctrl=True)
        self.key('n', 'KeyN', ctrl=True, alt=True)
        self.assertEqual(self.box()['title'], 'Rules of the Game')
        self.key('Escape', 'Escape')
        self.assert_matches(m, self.state(), 'after New Game with the box open')
        # The page frozen, as a hidden tab is, and woken again.
        with self.part():
            self.browser.freeze_and_wake()
            self.assert_matches(m, self.state(), 'frozen and woken')
        free = [s for s in range(1, 61) if not m.side[s]]
        if free and not m.over():
            m.play(free[0])
            self.click(model.centre(model.side(free[0])))
            self.assert_matches(m, self.state(), 'a move after waking')
        self.assertEqual(self.console_errors(), [])

    def test_two_tabs_play_two_games_without_service_workers_too_and_without_webassembly_a_message(self):
        self.open()
        first = self.browser.tab()
        self.click(model.centre(model.side(1)))
        self.browser.new_tab(self.server.url())
        self.wait_for_window()
        self.click(model.centre(model.side(60)))
        self.click(model.centre(model.side(59)))
        two = model.Model()
        two.play(60)
        two.play(59)
        self.assert_matches(two, self.state(), 'the second tab')
        self.browser.switch_to(first)
        one = model.Model()
        one.play(1)
        self.assert_matches(one, self.state(), 'the first tab')
        self.close()
        # Where service workers and storage are refused, as in some private
        # windows, the game plays all the same.
        with self.part():
            self.open(before="Object.defineProperty(navigator, 'serviceWorker', {get() { throw new Error('refused'); }});"
                             "Object.defineProperty(window, 'caches', {get() { throw new Error('refused'); }});"
                             "Object.defineProperty(window, 'localStorage', {get() { throw new Error('refused'); }});")
            self.click(model.centre(model.side(2)))
            alone = model.Model()
            alone.play(2)
            self.assert_matches(alone, self.state(), 'without service workers')
        self.close()
        # As a browser without it: the page's scripts find no WebAssembly.
        with self.part():
            self.open(before='delete globalThis.WebAssembly', wait=False)
            self.wait_until(lambda: self.js("const p = document.getElementById('nowasm'); return p && !p.hidden"),
                            'the message for a browser without WebAssembly')
            self.assertEqual(self.js("return document.getElementById('nowasm').textContent"),
                             "Quarro's Nubo needs a browser that runs WebAssembly.")
            # The window written into the page stays hidden: no module will take it over.
            self.assertEqual(self.js("return [...document.querySelectorAll('#frmNubo')]"
                                     ".filter(w => w.getBoundingClientRect().width).length"), 0)


    def test_the_first_window_is_the_modules_to_the_pixel_inert_until_it_takes_over(self):
        """The page draws a window written into it before its module has
        loaded: the module's own first window, pixel for pixel, which no
        input reaches and no screen reader reads, gone once the module's
        window shows."""
        written_state = """
            const w = document.getElementById('frmNubo'), r = w.getBoundingClientRect();
            const x = r.left + arguments[0][0], y = r.top + 20 + arguments[0][1];
            const hit = document.elementFromPoint(x, y);
            return {windows: document.querySelectorAll('#frmNubo').length, at: [r.left, r.top, r.width, r.height],
                    inert: !!w.closest('main[inert][aria-hidden=true]'),
                    hit: !!hit && !!hit.closest('#frmNubo'),
                    faces: document.fonts.check('bold 20px "Nubo Sans"') && document.fonts.check('bold 20px "Comic Neue"')};"""
        # Two frames drawn since, with whatever the page shows now.
        drawn = "return new Promise(done => requestAnimationFrame(() => requestAnimationFrame(() => done(true))))"
        differing = {}
        for ratio in (1, 2):
            # The module held back: the page as it stands before it arrives.
            self.server.httpd.held = {'/nubo.js', '/nubo.wasm'}
            self.open(ratio=ratio, wait=False)
            self.wait_until(lambda: self.js("return document.readyState == 'complete'"), 'the page')
            self.js(drawn)
            shown = self.js(written_state, model.centre(model.side(1)))
            self.assertEqual(shown, {'windows': 1, 'at': [191, 117, 418, 366], 'inert': True, 'hit': False,
                                     'faces': True})
            if ratio == 1:
                with self.part():
                    nodes = self.browser.accessibility_tree()
                    read = [n for n in nodes if not n.get('ignored')
                            and n.get('role', {}).get('value') in ('button', 'menuitem', 'heading', 'group', 'image')]
                    self.assertEqual(read, [])
            written = self.screenshot()
            self.close()
            self.server.httpd.held = set()
            self.open(ratio=ratio)
            self.assertEqual(self.js("return [document.querySelectorAll('#frmNubo').length,"
                                     "document.querySelectorAll('[inert], [aria-hidden=true] #frmNubo').length]"),
                             [1, 0])
            if ratio == 1:
                with self.part():
                    buttons = [n.get('name', {}).get('value') for n in self.browser.accessibility_tree()
                               if n.get('role', {}).get('value') == 'button' and not n.get('ignored')]
                    self.assertEqual(buttons.count('New Game'), 1)
            self.js(drawn)
            module = self.screenshot()
            self.close()
            self.assertEqual(written[:2], module[:2])
            differing[ratio] = [(x, y, max(abs(u - v) for u, v in zip(p, q)))
                                for y, (a, b) in enumerate(zip(written[2], module[2]))
                                for x, (p, q) in enumerate(zip(a, b)) if p != q]
            if self.engine_class.name == 'WebKit' and differing[ratio]:
                # WebKitGTK draws the ring the sheet gives New Game apart from
                # its focus's at two device pixels, and at one some loads draw
                # the tile right of x = 512 a level apart with some of its text
                # further, by more or fewer pixels from load to load: there
                # the place, the inertness and the faces are checked, not the pixels.
                left, top, right, bottom = [(191 + 184 - 4) * ratio, (137 + 296 - 4) * ratio,
                                            (191 + 184 + 105 + 4) * ratio, (137 + 296 + 33 + 4) * ratio]
                ring = [d for d in differing[ratio] if ratio == 2 and left <= d[0] < right and top <= d[1] < bottom]
                self.lacking.append('the same pixels at %d device pixels (%d differ: %d in New Game\'s ring, '
                                    '%d elsewhere by more than a level)'
                                    % (ratio, len(differing[ratio]), len(ring),
                                       len([d for d in differing[ratio] if d not in ring and d[2] > 1])))
                differing[ratio] = []
        self.assertEqual({ratio: (len(d), d[:5]) for ratio, d in differing.items()}, {1: (0, []), 2: (0, [])})
        # Every frame from the first with a window has one: the written one
        # until the module's takes its place, never both, never neither.
        with self.part():
            self.open(before="""
                window.nuboFrames = [];
                (function look() {
                    const shown = [...document.querySelectorAll('#frmNubo')].filter(
                        w => w.getClientRects().length && getComputedStyle(w).visibility == 'visible');
                    window.nuboFrames.push(shown.map(w => w.closest('[inert]') ? 'written' : 'module').join('+'));
                    requestAnimationFrame(look);
                })();""")
            self.js(drawn)
            frames = self.js("return window.nuboFrames")
            shown = frames[next(i for i, f in enumerate(frames) if f):]
            self.assertEqual([f for f in shown if f not in ('written', 'module')], [])
            self.assertNotIn('written', shown[shown.index('module'):])

    # Fingers, the window's size and audits.
    def fingers(self, *steps):
        """Engine.fingers at points of the window."""
        window = self.origin()
        self.browser.fingers([step[:2] + (self.at(step[2], window),) if step[0] in ('down', 'move') else step
                              for step in steps])
        time.sleep(0.05)

    def tap_at(self, point, hold=0.0):
        self.fingers(('down', 0, point), ('wait', hold), ('up', 0))

    def test_a_tap_on_or_beside_a_drawn_line_again_at_once_held_or_with_a_second_finger_draws_nothing(self):
        self.open(width=360, height=640, ratio=2, mobile=True)
        m = model.Model()
        # Box 3,3's top left dot is at 270, 150: two taps 80 ms apart at 30 %
        # across and 10 % down draw its top, 3,3 to 3,4, once.
        self.fingers(('down', 0, (282, 154)), ('up', 0), ('wait', 0.08), ('down', 0, (282, 154)), ('up', 0))
        m.play(25)
        self.assert_matches(m, self.state(), 'a double tap in box 3,3')
        time.sleep(0.4)  # past the double-tap time: what follows is no second tap
        self.tap_at((200, 72))  # near box 1,1's top
        m.play(1)
        self.assert_matches(m, self.state(), 'a tap near the top of box 1,1')
        time.sleep(0.4)
        self.tap_at((202, 70))  # 30 % along that drawn top
        self.tap_at((290, 232), hold=0.7)  # a long press near box 5,3's top
        self.touch([(330, 232), (345, 232), (330, 232)])  # out and back near box 5,4's top
        # A second finger down and lifted first, near box 5,2's top.
        self.fingers(('down', 0, (250, 232)), ('down', 1, (330, 300)), ('up', 1), ('up', 0))
        self.assert_matches(m, self.state(), 'on a drawn line, held, dragged, two fingers')
        time.sleep(0.4)
        self.tap_at((250, 232))  # the same place, one finger: it draws
        m.play(46)
        self.assert_matches(m, self.state(), 'a tap after them')

    def test_the_window_fills_a_touch_screen_crisply_and_keeps_its_size_under_a_mouse(self):
        for width, height, ratio, mobile, scale in ((768, 1024, 2, True, 768 / 418), (1280, 800, 1, False, 1)):
            with self.subTest(width=width, height=height, mobile=mobile):
                self.open(width=width, height=height, ratio=ratio, mobile=mobile)
                if mobile and not self.js("return matchMedia('(pointer: coarse)').matches"):
                    self.lacking.append('%s emulates no touch screen (a coarse pointer) for its automation'
                                        % self.browser.name)
                    self.close()
                    continue
                x, y, shown = self.origin()
                self.assertAlmostEqual(shown, scale, places=3)
                side = self.js("const r = document.elementFromPoint(arguments[0], arguments[1])"
                               ".getBoundingClientRect(); return [r.width, r.height]",
                               *self.at(model.centre(model.side(1))))
                self.assertAlmostEqual(side[0], model.side(1)[2] * scale, places=1)  # the target grows
                self.assertAlmostEqual(side[1], model.side(1)[3] * scale, places=1)
                w, h, rows = self.screenshot()
                # The title line, three pixels at y 42 to 44, drawn afresh at
                # the scale: black inside, at most one blended row each side,
                # where a scaled bitmap would blur over several.
                column = int((x + 100 * scale) * ratio)
                top, bottom = (y + 42 * scale) * ratio, (y + 45 * scale) * ratio
                for row in range(int(top) - 4, int(bottom) + 5):
                    colour = rows[row][column]
                    if int(top) + 1 <= row < int(bottom):
                        self.assertEqual(colour, BLACK, 'title line row %d' % row)
                    elif row < int(top) or row > int(bottom):
                        self.assertEqual(colour, WHITE, 'beside the title line, row %d' % row)
                if mobile:
                    m = model.Model()
                    self.touch([(200, 72)])  # the tap is read at the scale
                    m.play(1)
                    self.assert_matches(m, self.state(), 'a tap on the grown window')
                    self.assertEqual(self.js("return document.activeElement.id"), 'cmdNewGame')
                    self.assertFalse(self.js("return document.activeElement.matches(':focus-visible')"))
                self.close()

    def test_focus_rings_show_for_the_keyboard_only(self):
        ring = ("const e = document.activeElement;"
                "return [e.id, e.matches(':focus-visible') && getComputedStyle(e).outlineStyle != 'none']")
        title = ".menubar > [role=menuitem]"
        for width, height, ratio, mobile in ((800, 600, 1, False), (360, 640, 2, True)):
            with self.subTest(mobile=mobile):
                with self.part():
                    self.open(width=width, height=height, ratio=ratio, mobile=mobile)
                    if not self.js("return document.hasFocus()"):
                        raise engines.Unsupported("%s's window never holds the system's focus under its automation "
                                                  "here, so no focus ring shows at all" % self.browser.name)
                    if mobile and not self.js("return matchMedia('(pointer: coarse)').matches"):
                        raise engines.Unsupported('%s emulates no touch screen (a coarse pointer) for its '
                                                  'automation' % self.browser.name)
                    def press(point):
                        if mobile:
                            self.browser.touch([[point]])
                        else:
                            self.click_page(point)
                    centre = ("const r = document.querySelector(arguments[0]).getBoundingClientRect();"
                              "return [r.left + r.width / 2, r.top + r.height / 2]")
                    # New Game starts with the focus, framed as a desktop's default
                    # button; on a touch screen unmarked.
                    steps = [('at the start', None, ['cmdNewGame', not mobile]),
                             ('File pressed', lambda: press(self.js(centre, title)), ['mnuFile', False]),
                             ('File pressed again', lambda: press(self.js(centre, title)), ['cmdNewGame', False]),
                             ('Tab', lambda: self.key('Tab', 'Tab'), ['cmdExit', True]),
                             ('File pressed', lambda: press(self.js(centre, title)), ['mnuFile', False]),
                             ('File pressed again', lambda: press(self.js(centre, title)), ['cmdExit', False]),
                             ('Shift+Tab', lambda: self.key('Tab', 'Tab', shift=True), ['cmdNewGame', True])]
                    if mobile:
                        steps.append(('New Game tapped', lambda: press(self.js(centre, '#cmdNewGame')),
                                      ['cmdNewGame', False]))
                    # The focus wherever the browser puts it on a press on the page.
                    steps += [('File pressed', lambda: press(self.js(centre, title)), ['mnuFile', False]),
                              ('the page below the window pressed', lambda: press((width / 2, height - 5)),
                               [None, False])]
                    for what, act, expected in steps:
                        if act:
                            act()
                            time.sleep(0.1)
                        shown = self.js(ring)
                        self.assertEqual([shown[0] if expected[0] else None, shown[1]], expected, what)
                self.close()

    def axe(self):
        self.js(AXE)
        return self.js(
            "return axe.run(document, {runOnly: {type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', "
            "'best-practice']}}).then(r => r.violations.map(v => [v.id, v.nodes.map(n => n.target)]));")

    def test_the_page_passes_the_audit_and_gives_the_focus_back_where_it_was(self):
        if not AXE:
            skip('axe-core is not installed beside the tests (npm ci in %s)' % AXE_HOME)
        # An engine that leaves the focus on the page's body when a box closes,
        # as not every engine gives it back itself.
        with self.part():
            self.open(before="const close = HTMLDialogElement.prototype.close;"
                             "const away = () => document.activeElement && document.activeElement.blur();"
                             "HTMLDialogElement.prototype.close = function () { close.call(this); away(); };"
                             "addEventListener('close', away, true);")
        if self.lacking:  # the focus as the engine itself gives it back
            self.close()
            self.open()
        self.assertEqual(self.axe(), [], 'at the start')
        self.assertEqual(self.js("return [document.querySelectorAll('main').length, "
                                 "[...document.querySelectorAll('[role=heading][aria-level=\"1\"], h1')]"
                                 ".map(e => e.textContent), document.getElementById('board').getAttribute('aria-label')]"),
                         [1, ["Quarro's Awesome Nubo Game"], 'Board'])
        for s in (1, 6, 7, 12):
            self.click(model.centre(model.side(s)))
        self.assertEqual(self.axe(), [], 'mid-game')
        # A drawn line is disabled, and a key on it says it is drawn.
        self.key('Tab', 'Tab', shift=True)  # from New Game back to the board's one stop
        line = "return document.activeElement.getAttribute('aria-disabled')"
        self.assertEqual(self.js(line), 'true')  # side 1, drawn by RED
        self.key('Enter', 'Enter', text='\r')
        self.assertEqual(self.state()['live'], 'Line 1,1 to 1,2 is drawn already.')
        self.key('ArrowRight', 'ArrowRight')
        self.assertIsNone(self.js(line))  # side 2, undrawn
        # The menus by keys and Escape, and a box from a menu: the focus back on the line.
        self.key('h', 'KeyH', alt=True)
        self.assertEqual(self.axe(), [], 'with a menu open')
        self.key('Escape', 'Escape')
        self.assertEqual(self.js("return document.activeElement.getAttribute('aria-label')"),
                         'Line between dots 1, 2 and 1, 3, not drawn')
        self.key('F10', 'F10')
        self.key('Escape', 'Escape')
        self.assertEqual(self.js("return document.activeElement.getAttribute('aria-label')"),
                         'Line between dots 1, 2 and 1, 3, not drawn')
        self.key('h', 'KeyH', alt=True)
        self.key('Enter', 'Enter', text='\r')
        self.assertEqual(self.box()['title'], 'Rules of the Game')
        self.assertEqual(self.axe(), [], 'with a box open')
        self.key('Escape', 'Escape')
        self.assertIsNone(self.box())
        self.assertEqual(self.js("return document.activeElement.getAttribute('aria-label')"),
                         'Line between dots 1, 2 and 1, 3, not drawn')
        # Through a whole game to its end.
        m = model.Model()
        for s in (1, 6, 7, 12):
            m.play(s)
        for s in model.find_game(lambda g: g.winner() == model.RED):
            if m.play(s) is not None:
                self.click(model.centre(model.side(s)))
        self.assertTrue(self.state()['winnerShown'])
        self.assertEqual(self.axe(), [], 'after the end')

    def test_more_contrast_and_forced_colours_are_clear_and_tell_boxes_by_more_than_colour(self):
        def play(media=None):
            self.open(media=media)
            for s in (1, 6, 7, 12, 2, 13, 30, 8):  # GREEN fills box 1,1 and RED box 1,2
                self.click(model.centre(model.side(s)))
        play()
        colours = """
            const rgb = c => c.match(/[\\d.]+/g).slice(0, 3).map(Number);
            const lum = c => rgb(c).map(v => v / 255).map(v => v <= 0.04045 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4)
                .reduce((a, v, i) => a + v * [0.2126, 0.7152, 0.0722][i], 0);
            const ratio = (a, b) => (Math.max(lum(a), lum(b)) + 0.05) / (Math.min(lum(a), lum(b)) + 0.05);
            const ground = e => { for (; e; e = e.parentElement) { const c = getComputedStyle(e).backgroundColor;
                if (!/rgba\\(.*, 0\\)$/.test(c) && c != 'transparent') return c; } return 'rgb(255, 255, 255)'; };
            const area = ground(document.getElementById('clientArea'));
            const texts = ['lblTitle', 'lblPlayerTurn', 'lblTurn', 'lblRedScoreTitle', 'lblScoreRed',
                           'lblGreenScoreTitle', 'lblScoreGreen'].map(id => { const e = document.getElementById(id);
                return [id, ratio(getComputedStyle(e).color, ground(e))]; });
            const owned = [...document.querySelectorAll('#board [data-owner]')];
            const marks = [...document.querySelectorAll('#board .dot')].slice(0, 1)
                .concat(owned.filter(e => e.getAttribute('role') != 'img'))
                .map(e => ratio(getComputedStyle(e).backgroundColor, area));
            const letters = owned.filter(e => e.getAttribute('role') == 'img')
                .map(e => [e.getAttribute('data-owner'), getComputedStyle(e, '::after').content,
                           ratio(getComputedStyle(e, '::after').color, getComputedStyle(e).backgroundColor)]);
            return {texts, marks, letters, lines: owned.length};"""
        default = self.js(colours)
        self.assertEqual([c for c in default['texts'] if c[1] < 4.5][:1], [['lblRedScoreTitle', default['texts'][3][1]]])
        self.assertEqual([l[1] for l in default['letters']], ['none', 'none'])  # the design's look has none
        live = True  # the look switched in the running page, where the engine can
        for feature, value in (('prefers-contrast', 'more'), ('forced-colors', 'active')):
            with self.subTest(feature=feature):
                lacking = len(self.lacking)
                with self.part():
                    try:
                        self.browser.media({feature: value})
                    except engines.Unsupported:  # set at the browser's start
                        live = False
                        self.close()
                        play({feature: value})
                if len(self.lacking) > lacking:
                    continue
                shown = self.js(colours)
                for name, ratio in shown['texts']:
                    self.assertGreaterEqual(ratio, 4.5, name)
                self.assertEqual(shown['lines'], 10)  # eight lines and two boxes
                self.assertEqual(len(shown['marks']), 9)  # a dot and the lines
                for ratio in shown['marks']:
                    self.assertGreaterEqual(ratio, 3)
                self.assertEqual(sorted((owner, content) for owner, content, _ in shown['letters']),
                                 [('GREEN', '"G"'), ('RED', '"R"')])
                for _, _, ratio in shown['letters']:
                    self.assertGreaterEqual(ratio, 4.5)
        if live:
            self.browser.media({})
            self.assertEqual(self.js(colours), default)  # the design's look again


if __name__ == '__main__':
    engine, Page.site, Page.single, method = sys.argv[1:5]
    Page.engine_class = engines.ENGINES[engine]
    test = Page(method)
    result = unittest.TextTestRunner(verbosity=2).run(unittest.TestSuite([test]))
    if not result.wasSuccessful():
        sys.exit(1)
    if result.skipped or test.lacking:
        print('skipped: in %s, %s' % (Page.engine_class.name, '; '.join(dict.fromkeys([reason for _, reason in result.skipped] + test.lacking))
                                      + ('; the rest of the test passed' if test.lacking else '')))
        sys.exit(SKIP)
