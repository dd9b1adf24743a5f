#!/usr/bin/python3
"""Which of the design's shortcuts Chromium hands to the page, pressed as a
player presses them: real key events from an X server (xdotool) into a
Chromium window with its own user interface, not the DevTools protocol,
which delivers keys to the page past the browser's own shortcuts.

  tools/browser-shortcuts.py build-web/web/site

Prints one line for each key; asserts nothing. Needs xvfb, xdotool,
chromium, chromium-driver and python3-selenium."""

import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'tests', 'web'))
import model  # noqa: E402
import test_page  # noqa: E402
from selenium import webdriver  # noqa: E402
from selenium.webdriver.chrome.service import Service  # noqa: E402


def main(site):
    display = ':%d' % (200 + os.getpid() % 500)
    xvfb = subprocess.Popen(['Xvfb', display, '-screen', '0', '1280x800x24', '-nolisten', 'tcp'])
    time.sleep(1)
    os.environ['DISPLAY'] = display
    server = test_page.Server(site)
    profile = tempfile.mkdtemp(prefix='nubo-keys-')
    options = webdriver.ChromeOptions()
    options.binary_location = test_page.CHROMIUM
    for argument in ('--no-sandbox', '--no-first-run', '--user-data-dir=' + profile, '--window-size=900,700',
                     '--window-position=0,0', '--disable-extensions'):
        options.add_argument(argument)
    browser = webdriver.Chrome(service=Service(test_page.CHROMEDRIVER), options=options)
    try:
        page = test_page.Page('test_bad_input_leaves_the_game_whole')
        page.browser = browser
        for key, effect in (('ctrl+n', 'New Game'), ('ctrl+alt+n', 'New Game'), ('ctrl+r', 'the Rules'),
                            ('ctrl+a', 'About'), ('ctrl+x', 'Exit')):
            browser.get(server.url())
            page.wait_for_window()
            browser.execute_script("window.nuboMarker = 1")
            page.click(model.centre(model.side(1)))
            windows = len(browser.window_handles)
            subprocess.run(['xdotool', 'search', '--sync', '--onlyvisible', '--class', 'chromium', 'windowactivate',
                            '--sync'], check=False, capture_output=True)
            subprocess.run(['xdotool', 'key', '--clearmodifiers', key], check=True)
            time.sleep(1.5)
            handles = browser.window_handles
            if len(handles) > windows:
                browser.switch_to.window(handles[-1])
                browser.close()
                browser.switch_to.window(handles[0])
            kept = len(handles) > windows
            reloaded = not browser.execute_script("return window.nuboMarker === 1")
            state = browser.execute_script(
                "const d = document.querySelector('dialog[open]');"
                "return [d ? document.getElementById(d.getAttribute('aria-labelledby')).textContent : '',"
                " !!document.getElementById('ended'),"
                " document.querySelector('[aria-live]').textContent]")
            if effect == 'New Game':
                done = state[2].startswith('New game')
            elif effect == 'Exit':
                done = state[1]
            else:
                done = state[0] == ('Rules of the Game' if effect == 'the Rules' else 'About Nubo')
            print('%-11s %s; %s%s' % (key, ('the page ran ' + effect) if done else 'the page saw nothing',
                                      'Chromium opened a window of its own' if kept else 'Chromium did nothing',
                                      ', and reloaded the page' if reloaded else ''))
    finally:
        browser.quit()
        server.stop()
        xvfb.terminate()
        xvfb.wait()


if __name__ == '__main__':
    main(sys.argv[1])
