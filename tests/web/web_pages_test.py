#!/usr/bin/python3
"""The board's web files as a browser and a validator see them.

A roster with hostile names (markup, quotes, CP437 box characters) is written straight
into a board, and `trivarch-roster web` builds its pages in pyramid and points mode.
Then: standings.json against the shipped JSON Schema; both pages through the HTML
validator (tidy); both rendered in headless Chromium, with screenshots (desktop and
phone width) kept in BUILD/web-screenshots, and the DOM the browser built checked for
the 28 places of the pyramid, every player in the table, the names as text, and the
table sorted by a click.

usage: web_pages_test.py SOURCE_DIR BUILD_DIR
Exit 77 (skipped) only when Chromium is not installed.
"""
import html.parser
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile

SOURCE, BUILD = sys.argv[1], sys.argv[2]
ROSTER_TOOL = os.path.join(BUILD, "trivarch-roster")
SCHEMA = os.path.join(SOURCE, "share", "web", "standings.schema.json")
SHOTS = os.path.join(BUILD, "web-screenshots")
SKIP = 77

# (first, last, sex, points, challenged, lost, last played) as CP437 bytes.
PLAYERS = [
    (b"<script>", b"alert('x')</sc", b"M", 900, 4, 1, b"261230"),
    (b'"QUOTE"', b"O'HARE & SONS", b"F", 1500, 2, 2, b"000000"),
    (b"\xc9\xcd\xbb", b"\xc8\xcd\xbc BOX", b"M", 800, 0, 0, b"991231"),
    (b"</td><b>", b"BOLD", b"F", 0, 7, 3, b"260101"),
    (b"ADA", b"LOVELACE", b"F", 800, 1, 0, b"000000"),
    # A name that clears the screen, rings and carries telnet's command byte.
    (b"EVIL\x1b[2J\a", b"ONE\xff", b"M", 10, 0, 0, b"000000"),
]
FREE = b"XXXXXXXXXXXXXXX"
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL:", what)


def field(text, width):
    return text[:width].ljust(width, b" ")


def record(n, first, last, sex, points, challenged, lost, played):
    full = (first + b" " + last)[:30]
    return (struct.pack("<H", n) + field(first, 15) + field(last, 15) + field(full, 30) +
            field(played, 6) + struct.pack("<HhhhI", n, challenged, lost, 0, points) +
            field(sex, 1))


def write_board(directory, points_mode):
    os.makedirs(directory)
    with open(os.path.join(SOURCE, "demo", "trivarch.cfg"), "rb") as f:
        lines = f.read().splitlines()
    lines[1] = b"The <i>Hostile</i> & \"Quoted\" BBS"
    lines[12] = b"Y" if points_mode else b"N"
    with open(os.path.join(directory, "trivarch.cfg"), "wb") as f:
        f.write(b"\r\n".join(lines) + b"\r\n")
    with open(os.path.join(directory, "PLAYERS.DAT"), "wb") as f:
        for n, player in enumerate(PLAYERS, 1):
            f.write(record(n, *player))
        for n in range(len(PLAYERS) + 1, 501):
            f.write(record(n, FREE, FREE, b" ", 0, 0, 0, b"000000"))


def shown(player):
    """The full name as the bulletins show it: control characters (and 255) blanked."""
    full = bytes(b if 32 <= b < 127 or 128 <= b < 255 else 32 for b in (player[0] + b" " + player[1])[:30])
    return full.decode("cp437").rstrip(" ")


class Dom(html.parser.HTMLParser):
    """The elements and texts of a page as the browser left it."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.tags, self.stack, self.cells, self.pre, self.row = [], [], [], "", None
        self.rows = []

    def handle_starttag(self, tag, attrs):
        self.tags.append(tag)
        self.stack.append(tag)
        if tag == "tr" and "tbody" in self.stack:
            self.row = []
        if tag == "td" and self.row is not None:
            self.row.append("")

    def handle_endtag(self, tag):
        while self.stack and self.stack.pop() != tag:
            pass
        if tag == "tr" and self.row is not None:
            self.rows.append(self.row)
            self.row = None

    def handle_data(self, data):
        if "pre" in self.stack:
            self.pre += data
        if self.row is not None and self.stack and self.stack[-1] == "td":
            self.row[-1] += data


def pyramid_cells(pre_text):
    """The texts of the pyramid's cells: what stands between the vertical bars."""
    cells = []
    for line in pre_text.splitlines():
        if "│" in line:
            cells += [cell for cell in line.split("│")[1:-1]]
    return cells


def chromium(*args):
    profile = tempfile.mkdtemp(prefix="trivarch-chromium-")
    command = [BROWSER, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
               "--disable-background-networking", "--disable-component-update",
               "--disable-sync", "--user-data-dir=" + profile, "--hide-scrollbars"]
    if os.geteuid() == 0:
        command.append("--no-sandbox")
    try:
        result = subprocess.run(command + list(args), capture_output=True, timeout=120)
    finally:
        shutil.rmtree(profile, ignore_errors=True)
    return result


def dom_of(url, *extra):
    result = chromium("--dump-dom", *extra, url)
    check(result.returncode == 0, "chromium --dump-dom " + url + ": " + result.stderr.decode()[-400:])
    dom = Dom()
    dom.feed(result.stdout.decode("utf-8"))
    return dom


def screenshot(url, name, size):
    path = os.path.join(SHOTS, name)
    result = chromium("--screenshot=" + path, "--window-size=" + size, url)
    check(result.returncode == 0 and os.path.getsize(path) > 10000, "screenshot " + name)


def check_json(out, points_mode):
    import jsonschema
    with open(SCHEMA) as f:
        schema = json.load(f)
    with open(os.path.join(out, "standings.json"), encoding="utf-8") as f:
        data = json.load(f)
    errors = list(jsonschema.Draft202012Validator(
        schema, format_checker=jsonschema.FormatChecker()).iter_errors(data))
    check(not errors, "standings.json against the schema: %s" % [e.message for e in errors])
    check(data["board"] == 'The <i>Hostile</i> & "Quoted" BBS', "the board's name in the JSON")
    check(data["mode"] == ("points" if points_mode else "pyramid"), "the mode in the JSON")
    names = [p["name"] for p in data["players"]]
    expected = [shown(p) for p in ordered(points_mode)]
    check(names == expected, "the JSON's players in rank order: %s" % names)
    check("╔═╗ ╚═╝ BOX" in names, "the box characters as UTF-8 in the JSON")
    with open(os.path.join(out, "standings.json"), encoding="utf-8") as f:
        raw = f.read()
    check("<" not in raw and ">" not in raw, "no raw < or > in the JSON text")
    check("EVIL [2J  ONE" in names, "control characters blanked in the JSON: %s" % names)
    return data


def ordered(points_mode):
    if not points_mode:
        return PLAYERS
    # By points; equal points keep the roster's order (ADA after the box, both 800).
    return sorted(PLAYERS, key=lambda p: -p[3])


def check_pages(out, mode):
    for page in ("index.html", "pyramid.html"):
        result = subprocess.run(["tidy", "-q", "-e", os.path.join(out, page)],
                                capture_output=True, text=True)
        check(result.returncode == 0, "tidy on %s %s: %s" % (mode, page, result.stderr))
        with open(os.path.join(out, page), encoding="utf-8") as f:
            text = f.read()
        check("<script>alert" not in text and "</td><b>" not in text and "<i>Hostile" not in text,
              "no roster text as markup in %s %s" % (mode, page))
        check("\x1b" not in text and "\a" not in text, "no control character in %s %s" % (mode, page))
        check("http://" not in text and "https://" not in text,
              "%s %s loads nothing from elsewhere" % (mode, page))

    if BROWSER is None:
        return
    base = "file://" + out + "/"
    for page in ("index.html", "pyramid.html"):
        dom = dom_of(base + page)
        cells = pyramid_cells(dom.pre)
        check(len(cells) == 28, "%s %s: 28 places in the pyramid, found %d" % (mode, page, len(cells)))
        check(all(len(c) == 10 for c in cells), "%s %s: every cell 10 columns" % (mode, page))
        labels = [c.strip() for c in cells]
        check("╔ ╚═╝ BOX" in labels and "< alert('x" in labels and '" O\'HARE &' in labels,
              "%s %s: the hostile names as cell text: %s" % (mode, page, labels[:6]))
        check(labels.count("█" * 10) == 28 - len(PLAYERS), "%s %s: the empty places" % (mode, page))
        scripts = dom.tags.count("script")
        check(scripts == (1 if page == "index.html" else 0), "%s %s: %d scripts" % (mode, page, scripts))
        check("i" not in dom.tags and "b" not in dom.tags, "%s %s: no injected element" % (mode, page))
        if page == "index.html":
            names = [row[2] for row in dom.rows]
            check(names == [shown(p) for p in ordered(mode == "points")],
                  "%s index.html: every player in the table in rank order: %s" % (mode, names))
            check(dom.tags.count("button") == 8, "%s index.html: the sort buttons" % mode)
        screenshot(base + page, "%s-%s.png" % (mode, page[:-5]), "1000,1150")
    screenshot(base + "index.html", mode + "-index-phone.png", "390,844")
    check_sorting(out, mode)


def check_sorting(out, mode):
    """A click on the Points heading sorts the table by points, up; a second click down."""
    harness = os.path.join(out, "sort-harness.html")
    with open(harness, "w") as f:
        f.write("""<!DOCTYPE html><html><body><iframe id="f" src="index.html"></iframe>
<script>
document.getElementById("f").onload = function () {
  var doc = this.contentDocument, button = doc.querySelectorAll("th button")[4];
  var order = function () {
    return Array.prototype.map.call(doc.querySelectorAll("tbody tr"),
      function (row) { return row.cells[4].textContent; }).join(",");
  };
  button.click();
  var up = order();
  button.click();
  document.body.setAttribute("data-up", up);
  document.body.setAttribute("data-down", order());
};
</script></body></html>""")
    result = chromium("--dump-dom", "--allow-file-access-from-files", "--virtual-time-budget=5000",
                      "file://" + harness)
    text = result.stdout.decode("utf-8")
    points = sorted(p[3] for p in PLAYERS)
    up, down = ",".join(map(str, points)), ",".join(map(str, reversed(points)))
    check('data-up="%s"' % up in text and 'data-down="%s"' % down in text,
          "%s index.html: sorted by a click on Points: %s" % (mode, text[text.find("<body"):][:160]))
    os.remove(harness)


BROWSER = shutil.which("chromium")
os.makedirs(SHOTS, exist_ok=True)
work = tempfile.mkdtemp(prefix="trivarch-web-")
try:
    for mode in ("pyramid", "points"):
        board = os.path.join(work, mode)
        write_board(board, mode == "points")
        out = os.path.join(work, mode + "-web")
        os.makedirs(out)
        result = subprocess.run([ROSTER_TOOL, "web", os.path.join(board, "trivarch.cfg"), out],
                                capture_output=True, text=True)
        check(result.returncode == 0, "trivarch-roster web (%s): %s" % (mode, result.stderr))
        if result.returncode != 0:
            continue
        data = check_json(out, mode == "points")
        check(("rows" in data) == (mode == "pyramid"), "rows in the JSON in pyramid mode only")
        check_pages(out, mode)
finally:
    shutil.rmtree(work, ignore_errors=True)

if failures:
    print("%d failed" % len(failures))
    sys.exit(1)
if BROWSER is None:
    print("SKIPPED: the pages were not rendered: chromium is not installed "
          "(scripts/install-deps installs Debian's chromium package)")
    sys.exit(SKIP)
print("web pages: schema, validator and browser checks passed; screenshots in " + SHOTS)
