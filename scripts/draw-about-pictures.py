#!/usr/bin/env python3
"""Writes resources/about.json: the splash window's and the about box's
pictures and sounds, their dialogs, the maker's address template and the
splash text list. The pictures are drawn here in the program's own picture
form (platform/draw/FORMATS.md), so they can be changed and written again:

    python3 scripts/draw-about-pictures.py > resources/about.json
"""

import json
import math
import struct


class Picture:
    def __init__(self, width, height):
        self.frame = (0, 0, height, width)
        self.out = bytearray(struct.pack(">H4h", 1, *self.frame))

    def cmd(self, op, payload=b""):
        self.out += struct.pack(">HI", op, len(payload)) + payload

    def colour(self, r, g, b):
        self.cmd(0x0004, struct.pack(">3H", r, g, b))

    def pen(self, w, h):
        self.cmd(0x0001, struct.pack(">2h", w, h))

    def rect(self, t, l, b, r, verb=1):
        self.cmd(0x0020 + verb, struct.pack(">4h", t, l, b, r))

    def round_rect(self, t, l, b, r, ow, oh, verb=1):
        self.cmd(0x0028 + verb, struct.pack(">6h", t, l, b, r, ow, oh))

    def oval(self, t, l, b, r, verb=1):
        self.cmd(0x0030 + verb, struct.pack(">4h", t, l, b, r))

    def poly(self, points, verb=1):
        payload = struct.pack(">I", len(points))
        for v, h in points:
            payload += struct.pack(">2h", v, h)
        self.cmd(0x0040 + verb, payload)

    def line(self, v0, h0, v1, h1):
        self.cmd(0x0010, struct.pack(">4h", v0, h0, v1, h1))

    def text(self, v, h, s, font="Helvetica", size=12, face=0):
        name = font.encode()
        self.cmd(0x0006, bytes([len(name)]) + name)
        self.cmd(0x0007, struct.pack(">h", size))
        self.cmd(0x0008, bytes([face]))
        self.cmd(0x0011, struct.pack(">2h", v, h) + s.encode())

    def hex(self):
        self.cmd(0x00FF)
        return self.out.hex().upper()


NAVY = (8000, 14000, 30000)
CREAM = (65535, 63000, 56000)
LEATHER = (36000, 20000, 9000)
DARK_LEATHER = (24000, 12000, 5000)
BRASS = (56000, 45000, 14000)
INK = (4000, 4000, 12000)


def quill(p, cx, cy, scale, colour=INK, outline_only=False):
    """A feather leaning right, its nib at the bottom left."""
    pts = [(cy + 50, cx - 30), (cy + 20, cx - 22), (cy - 10, cx - 8), (cy - 40, cx + 18), (cy - 55, cx + 40),
           (cy - 28, cx + 34), (cy + 2, cx + 18), (cy + 30, cx - 8)]
    pts = [(cy + int((v - cy) * scale), cx + int((h - cx) * scale)) for v, h in pts]
    p.colour(*colour)
    p.poly(pts, verb=0 if outline_only else 1)
    p.colour(0, 0, 0)
    p.pen(1, 1)
    p.line(pts[0][0], pts[0][1], pts[4][0], pts[4][1])


def splash(colour_screen):
    p = Picture(280, 500)
    if colour_screen:
        p.colour(*CREAM)
        p.rect(0, 0, 500, 280)
        for i in range(12):
            shade = 65535 - i * 2200
            p.colour(shade, shade, 65535)
            p.rect(70 + i * 10, 0, 80 + i * 10, 280)
        p.colour(*NAVY)
        p.rect(190, 0, 420, 280)
        p.colour(65535, 65535, 65535)
        p.oval(220, 70, 380, 210)
        quill(p, 140, 300, 1.3)
        p.colour(*BRASS)
        p.rect(420, 0, 428, 280)
        p.colour(65535, 65535, 65535)
        p.text(410, 14, "Quotes \u2022 Invoices \u2022 Contacts \u2022 Mail", size=11, face=1)
    else:
        p.colour(65535, 65535, 65535)
        p.rect(0, 0, 500, 280)
        p.colour(0, 0, 0)
        p.rect(190, 0, 420, 280, verb=0)
        p.oval(220, 70, 380, 210, verb=0)
        quill(p, 140, 300, 1.3, colour=(0, 0, 0), outline_only=True)
        p.text(410, 14, "Quotes \u2022 Invoices \u2022 Contacts \u2022 Mail", size=11)
    p.colour(0, 0, 0)
    p.rect(0, 0, 500, 280, verb=0)
    return p.hex()


def banner():
    p = Picture(280, 48)
    p.colour(*NAVY)
    p.round_rect(0, 0, 48, 280, 12, 12)
    p.colour(65535, 65535, 65535)
    p.text(33, 16, "Vendiquill Pro", size=26, face=1)
    return p.hex()


def logo():
    p = Picture(120, 120)
    p.colour(*NAVY)
    p.oval(0, 0, 120, 120)
    p.colour(65535, 65535, 65535)
    p.oval(8, 8, 112, 112)
    quill(p, 60, 60, 0.9)
    return p.hex()


def closed_case():
    p = Picture(280, 100)
    p.colour(*LEATHER)
    p.round_rect(8, 0, 100, 280, 18, 18)
    p.colour(*DARK_LEATHER)
    p.rect(8, 0, 30, 280)
    p.colour(*BRASS)
    p.rect(46, 0, 50, 280)
    p.colour(0, 0, 0)
    p.round_rect(8, 0, 100, 280, 18, 18, verb=0)
    return p.hex()


def open_case():
    p = Picture(280, 237)
    # The handle, where a click closes the case again.
    p.colour(*BRASS)
    p.round_rect(0, 100, 26, 180, 14, 14)
    p.colour(65535, 65535, 65535)
    p.round_rect(8, 112, 26, 168, 8, 8)
    # The lid, opened up.
    p.colour(*DARK_LEATHER)
    p.poly([(26, 10), (26, 270), (137, 280), (137, 0)])
    p.colour(*LEATHER)
    p.poly([(34, 20), (34, 260), (131, 268), (131, 12)])
    # Papers inside.
    p.colour(*CREAM)
    p.rect(48, 40, 126, 240)
    p.colour(30000, 30000, 30000)
    for v in range(62, 122, 10):
        p.line(v, 56, v, 224)
    quill(p, 210, 92, 0.45)
    # The body.
    p.colour(*LEATHER)
    p.round_rect(137, 0, 237, 280, 18, 18)
    p.colour(*BRASS)
    p.rect(183, 0, 187, 280)
    p.colour(0, 0, 0)
    p.round_rect(137, 0, 237, 280, 18, 18, verb=0)
    return p.hex()


def open_latch():
    p = Picture(24, 20)
    p.colour(*BRASS)
    p.rect(0, 2, 8, 22)
    p.colour(40000, 30000, 8000)
    p.poly([(8, 4), (8, 20), (20, 24), (20, 0)])
    p.colour(0, 0, 0)
    p.rect(0, 2, 8, 22, verb=0)
    return p.hex()


def small_logo():
    p = Picture(32, 32)
    p.colour(*NAVY)
    p.oval(0, 0, 32, 32)
    p.colour(65535, 65535, 65535)
    p.oval(3, 3, 29, 29)
    quill(p, 16, 16, 0.22)
    return p.hex()


def sound(freq, ms, decay, noise=0.0, rate=11025):
    n = int(rate * ms / 1000)
    seed = 12345
    out = bytearray()
    for i in range(n):
        t = i / rate
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        jitter = (seed / 0x7FFFFFFF - 0.5) * noise
        v = (math.sin(2 * math.pi * freq * t) + jitter) * math.exp(-t * decay)
        out += struct.pack(">h", int(max(-1.0, min(1.0, v)) * 20000))
    return {"rate": rate, "channels": 1, "samples": {"hex": out.hex().upper()}}


def main():
    res = []

    def add(kind, rid, name, data):
        res.append({"type": kind, "id": rid, "name": name, "data": data})

    add("PICT", 1000, "About box: closed case", {"hex": closed_case()})
    add("PICT", 1001, "About box: small logo", {"hex": small_logo()})
    add("PICT", 1002, "About box: open case", {"hex": open_case()})
    add("PICT", 1005, "About box: open latch", {"hex": open_latch()})
    add("PICT", 1010, "About box: logo", {"hex": logo()})
    add("PICT", 1011, "About box: name", {"hex": banner()})
    add("PICT", 1020, "Splash", {"hex": splash(True)})
    add("PICT", 1120, "Splash, few colours", {"hex": splash(False)})
    add("snd ", 20000, "First latch", sound(1400, 90, 60, noise=0.6))
    add("snd ", 20001, "Second latch", sound(1150, 90, 60, noise=0.6))
    add("snd ", 20002, "Case closed", sound(180, 160, 30, noise=0.9))
    add("DLOG", 1000, "About box",
        {"bounds": [0, 0, 340, 440], "kind": 5, "items": 1000, "title": "About Vendiquill"})
    add("DITL", 1000, "About box", {"items": [
        {"kind": "button", "rect": [306, 350, 326, 430], "text": "OK#100"},
        {"kind": "button", "rect": [276, 300, 296, 430], "text": "System Info\u2026#2254"},
        {"kind": "text", "rect": [230, 300, 246, 430], "text": "@\u00a7$3010$3$L$9"},
        {"kind": "text", "rect": [246, 300, 262, 430], "text": "@\u00a7$3010$4$L$9"},
        {"kind": "user", "rect": [0, 0, 0, 0], "text": ""},
        {"kind": "user", "rect": [0, 0, 0, 0], "text": ""},
        {"kind": "text", "rect": [184, 296, 222, 436], "text": "@\u00a3$10$C$$t"},
        {"kind": "user", "rect": [0, 0, 0, 0], "text": ""},
        {"kind": "user", "rect": [0, 0, 0, 0], "text": ""},
        {"kind": "text", "rect": [312, 10, 328, 300], "text": "@!$9"}]})
    add("DLOG", 2025, "Splash", {"bounds": [0, 0, 500, 280], "kind": 2, "items": 2025})
    add("DITL", 2025, "Splash", {"items": []})
    add("DITL", 1500, "The maker's address", {"items": [
        {"kind": "text", "rect": [6, 6, 22, 149], "text": "@\u00a7$3010$5$L$12$B"},
        {"kind": "text", "rect": [24, 6, 40, 149], "text": "@\u00a7$3010$6$L$10"},
        {"kind": "text", "rect": [40, 6, 56, 149], "text": "@\u00a7$3010$7$L$10"},
        {"kind": "text", "rect": [62, 6, 78, 149], "text": "@\u00a7$3010$8$L$9"},
        {"kind": "text", "rect": [78, 6, 94, 149], "text": "@\u00a7$3010$9$L$9"}]})
    add("STR#", 3010, "Splash and about box texts", [
        "Vendiquill Pro",
        "Software for the sales office",
        "Registered to this office",
        "Thank you for choosing Vendiquill",
        "Harborlyne Software",
        "7 Chandlers Wharf",
        "Harbour Road, Portsea",
        "support@harborlyne.example",
        "www.harborlyne.example"])
    lines = ["[\n"]
    for i, r in enumerate(res):
        lines.append("  " + json.dumps(r, ensure_ascii=False) + (",\n" if i + 1 < len(res) else "\n"))
    lines.append("]\n")
    print("".join(lines), end="")


if __name__ == "__main__":
    main()
