#!/usr/bin/python3
"""Drives headless Chromium over the DevTools protocol through the remote
control's pages: loads "/", reads both frames, clicks a favourite in the
left frame and then a sequence in the main frame, reads the page the run
answered with and takes a screenshot. Prints one JSON object with what it
saw; the test that starts it judges it.

Debian's python3-websocket speaks the protocol, so nothing is downloaded
when the test runs."""

import argparse
import base64
import json
import re
import shutil
import subprocess
import tempfile
import threading
import time
import urllib.request

import websocket

TIMEOUT = 60


class DevTools:
    def __init__(self, url):
        self.socket = websocket.create_connection(url, timeout=TIMEOUT)
        self.next_id = 0

    def call(self, method, **params):
        self.next_id += 1
        self.socket.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            message = json.loads(self.socket.recv())
            if message.get("id") == self.next_id:
                if "error" in message:
                    raise RuntimeError(f"{method}: {message['error']}")
                return message.get("result", {})

    def evaluate(self, expression, wait=False):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=wait)
        return result.get("result", {}).get("value")

    def wait_for(self, expression, what):
        """The expression's value once it is truthy: the page checks it at
        every frame it draws, so the answer comes with the change it waits
        for. A navigation ends the page's wait; it is asked again."""
        waiting = ("new Promise(resolve => { const end = Date.now() + %d;"
                   " const check = () => { let v = null; try { v = (%s); } catch (e) {}"
                   " if (v || Date.now() > end) resolve(v); else requestAnimationFrame(check); };"
                   " check(); })") % (TIMEOUT * 1000, expression)
        deadline = time.monotonic() + TIMEOUT
        while time.monotonic() < deadline:
            try:
                value = self.evaluate(waiting, wait=True)
            except RuntimeError:
                value = None
            if value:
                return value
        raise TimeoutError(f"waited in vain for {what}")

    def click(self, x, y):
        for kind in ("mousePressed", "mouseReleased"):
            self.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left", clickCount=1)


def frame_text(name):
    return f"(window.frames['{name}'] && window.frames['{name}'].document.body) ? " \
           f"window.frames['{name}'].document.body.innerText : ''"


def link_centre(frame, selector):
    """The centre of a link inside a frame, in the page's coordinates."""
    return (f"(() => {{ const f = document.querySelector('frame[name={frame}]');"
            f" const a = window.frames['{frame}'].document.querySelector('{selector}');"
            f" if (!f || !a) return null; const fr = f.getBoundingClientRect(); const r = a.getBoundingClientRect();"
            f" return [fr.left + r.left + r.width / 2, fr.top + r.top + r.height / 2]; }})()")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--url", required=True)
    parser.add_argument("--favourite", required=True)
    parser.add_argument("--directory", required=True, help="the name the favourite's list is headed with")
    parser.add_argument("--sequence", required=True)
    parser.add_argument("--expect", required=True, help="text the run's page shows")
    parser.add_argument("--screenshot", required=True)
    args = parser.parse_args()

    profile = tempfile.mkdtemp(prefix="mirabo-chromium-")
    browser = subprocess.Popen(
        ["chromium", "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
         "--disable-background-networking", "--disable-component-update", "--disable-sync",
         "--remote-debugging-port=0", "--window-size=1000,700", f"--user-data-dir={profile}", "about:blank"],
        stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    seen = {}
    try:
        endpoint = None
        for line in browser.stderr:
            found = re.search(r"DevTools listening on (ws://\S+)", line)
            if found:
                endpoint = found.group(1)
                break
        if not endpoint:
            raise RuntimeError("Chromium did not open its DevTools port")
        # What Chromium logs later must not fill the pipe and stop it.
        threading.Thread(target=lambda: [None for _ in browser.stderr], daemon=True).start()
        port = re.search(r"ws://[^:/]+:(\d+)/", endpoint).group(1)
        with urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list", timeout=TIMEOUT) as reply:
            pages = [t for t in json.load(reply) if t["type"] == "page"]
        tools = DevTools(pages[0]["webSocketDebuggerUrl"])
        tools.call("Page.enable")
        tools.call("Runtime.enable")

        tools.call("Page.navigate", url=args.url)
        tools.wait_for(f"({frame_text('main')}).length > 0 && ({frame_text('left')}).length > 0", "both frames")
        seen["frames"] = tools.evaluate("[...document.querySelectorAll('frame')].map(f => f.name)")
        seen["left"] = tools.evaluate(frame_text("left"))
        seen["main"] = tools.evaluate(frame_text("main"))

        favourite = tools.wait_for(link_centre("left", f'a[href="changefavdir.html?dir={args.favourite}"]'),
                                   "the favourite's link")
        tools.click(*favourite)
        heading = "(() => { const b = window.frames['main'].document.querySelector('b');" \
                  f" return b !== null && b.innerText === {json.dumps(args.directory)}; }})()"
        tools.wait_for(heading, "the favourite's list")
        sequence = tools.wait_for(
            link_centre("main", f'a[href="executescript.html?script={args.sequence}"]'),
            "the sequence's link in the switched list")
        seen["switched"] = tools.evaluate(frame_text("main"))
        tools.click(*sequence)
        tools.wait_for(f"({frame_text('main')}).includes({json.dumps(args.expect)})", "the run's page")
        seen["response"] = tools.evaluate(frame_text("main"))
        seen["responseUrl"] = tools.evaluate("window.frames['main'].location.href")

        shot = tools.call("Page.captureScreenshot", format="png")
        with open(args.screenshot, "wb") as out:
            out.write(base64.b64decode(shot["data"]))
        seen["screenshot"] = args.screenshot
    except Exception as error:  # the test prints what went wrong
        seen["error"] = f"{type(error).__name__}: {error}"
    finally:
        browser.terminate()
        try:
            browser.wait(timeout=10)
        except subprocess.TimeoutExpired:
            browser.kill()
        shutil.rmtree(profile, ignore_errors=True)
    print(json.dumps(seen))


if __name__ == "__main__":
    main()
