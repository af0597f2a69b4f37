#!/usr/bin/env python3
"""Writes the image fixtures of the render tests into this folder.

PNG and DXT1/DXT5 files come from ImageMagick (convert-im6.q16), and their expected pixels
(`*.rgba`, raw R, G, B, A rows) are ImageMagick's own decoding, so the decoders are checked
against a second implementation. VXT files, DXT3 and palettized DDS are written here straight
from the byte layouts, with the expected pixels computed from the same pattern.

Run it from anywhere; it only needs python3 and ImageMagick 6.
"""
import os
import struct
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
CONVERT = "convert-im6.q16"


def path(name):
    return os.path.join(HERE, name)


def write(name, data):
    with open(path(name), "wb") as f:
        f.write(data)


def convert(*args):
    subprocess.run([CONVERT, *args], check=True)


def pam(width, height, pixels):
    """A PAM file (RGB_ALPHA) from a list of (r, g, b, a) in row order."""
    head = (f"P7\nWIDTH {width}\nHEIGHT {height}\nDEPTH 4\nMAXVAL 255\n"
            f"TUPLTYPE RGB_ALPHA\nENDHDR\n").encode()
    return head + bytes(c for p in pixels for c in p)


def colour(x, y):
    return ((x * 50 + 7) & 255, (y * 90 + 13) & 255, (x * 17 + y * 31) & 255, (255 - x * 40 - y * 20) & 255)


def expected(png, out):
    convert(path(png), "-depth", "8", "RGBA:" + path(out))


def make_pngs():
    w, h = 5, 3
    opaque = [colour(x, y)[:3] + (255,) for y in range(h) for x in range(w)]
    alpha = [colour(x, y) for y in range(h) for x in range(w)]
    # Palette source: four colours, one of them fully transparent.
    quad = [(200, 10, 10, 255), (10, 200, 10, 255), (10, 10, 200, 255), (0, 0, 0, 0)]
    cut = [quad[(x + y) % 4] for y in range(h) for x in range(w)]
    solid = [quad[(x + y) % 3] for y in range(h) for x in range(w)]
    greys = [(v, v, v, 255) for v in (0, 85, 170, 255, 85, 170, 0, 255, 255, 170, 85, 0, 85, 255, 170)]
    grey_alpha = [(v, v, v, 255 - v // 2) for v in (0, 85, 170, 255, 85, 170, 0, 255, 255, 170, 85, 0, 85, 255, 170)]
    grey_cut = [(v, v, v, 0 if v == 85 else 255) for v, _, _, _ in greys]
    mono = [(255, 255, 255, 255) if (x + y) % 2 else (0, 0, 0, 255) for y in range(h) for x in range(w)]
    sources = {"opaque": opaque, "alpha": alpha, "cut": cut, "solid": solid, "greys": greys,
               "grey_alpha": grey_alpha, "mono": mono, "grey_cut": grey_cut}
    for name, pixels in sources.items():
        write(f"src_{name}.pam", pam(w, h, pixels))

    def png(out, src, *opts):
        convert(path(f"src_{src}.pam"), *opts)
        expected(out, out.replace(".png", ".rgba"))

    png("rgb8.png", "opaque", "-alpha", "off", "PNG24:" + path("rgb8.png"))
    png("rgba8.png", "alpha", "PNG32:" + path("rgba8.png"))
    png("rgb16.png", "opaque", "-alpha", "off", "PNG48:" + path("rgb16.png"))
    png("rgba16.png", "alpha", "PNG64:" + path("rgba16.png"))
    png("rgba8_interlaced.png", "alpha", "-interlace", "PNG", "PNG32:" + path("rgba8_interlaced.png"))
    png("palette.png", "solid", "-define", "png:color-type=3", "PNG8:" + path("palette.png"))
    png("palette_trns.png", "cut", "PNG8:" + path("palette_trns.png"))
    png("grey8.png", "greys", "-define", "png:color-type=0", "-define", "png:bit-depth=8", "PNG:" + path("grey8.png"))
    png("grey4.png", "greys", "-define", "png:color-type=0", "-define", "png:bit-depth=4", "PNG:" + path("grey4.png"))
    png("grey2.png", "greys", "-define", "png:color-type=0", "-define", "png:bit-depth=2", "PNG:" + path("grey2.png"))
    png("grey1.png", "mono", "-define", "png:color-type=0", "-define", "png:bit-depth=1", "PNG:" + path("grey1.png"))
    png("grey16.png", "greys", "-define", "png:color-type=0", "-define", "png:bit-depth=16", "PNG:" + path("grey16.png"))
    png("palette2.png", "cut", "-define", "png:color-type=3", "-define", "png:bit-depth=2",
        "PNG8:" + path("palette2.png"))
    png("grey_trns.png", "grey_cut", "-define", "png:color-type=0", "-define", "png:bit-depth=8",
        "PNG:" + path("grey_trns.png"))
    png("grey_alpha8.png", "grey_alpha", "-define", "png:color-type=4", "-define", "png:bit-depth=8",
        "PNG:" + path("grey_alpha8.png"))
    # Large enough to show padding: 100 x 60 RGBA.
    convert("-size", "100x60", "gradient:#ff000080-#0000ffff", "PNG32:" + path("rgba_100x60.png"))
    expected("rgba_100x60.png", "rgba_100x60.rgba")
    for name in sources:
        os.remove(path(f"src_{name}.pam"))


def make_dds():
    w, h = 8, 8
    pixels = [(x * 32, y * 32, 255 - x * 16, 255 if x < 4 else 96) for y in range(h) for x in range(w)]
    write("src_dds.pam", pam(w, h, pixels))
    for kind in ("dxt1", "dxt5"):
        out = f"{kind}.dds"
        convert(path("src_dds.pam"), "-define", f"dds:compression={kind}", "-define", "dds:mipmaps=0",
                path(out))
        convert(path(out), "-depth", "8", "RGBA:" + path(f"{kind}.rgba"))
    # 6 x 6: level 0 needs 2 x 2 blocks (64 bytes) although the pixels are only 36.
    write("src_dds6.pam", pam(6, 6, pixels[:36]))
    convert(path("src_dds6.pam"), "-define", "dds:compression=dxt5", "-define", "dds:mipmaps=0",
            path("dxt5_6x6.dds"))
    convert(path("dxt5_6x6.dds"), "-depth", "8", "RGBA:" + path("dxt5_6x6.rgba"))
    os.remove(path("src_dds.pam"))
    os.remove(path("src_dds6.pam"))


def dds_header(width, height, pf_flags, fourcc=b"\0\0\0\0", bits=0, linear=0):
    hdr = struct.pack("<7I", 124, 0x1007, height, width, linear, 0, 0) + b"\0" * 44
    hdr += struct.pack("<2I4s5I", 32, pf_flags, fourcc, bits, 0, 0, 0, 0)
    hdr += struct.pack("<5I", 0x1000, 0, 0, 0, 0)
    assert len(hdr) == 124
    return b"DDS " + hdr


def make_dxt3():
    # One colour per 4 x 4 block (colour0 = colour1, indices 0) and an explicit 4-bit alpha ramp,
    # so the expected pixels follow from the layout alone.
    w, h = 8, 8
    block_colours = [(31, 0, 0), (0, 63, 0), (0, 0, 31), (31, 63, 31)]
    payload = b""
    for r, g, b in block_colours:
        alpha = 0
        for i in range(16):
            alpha |= (i & 15) << (4 * i)
        c = (r << 11) | (g << 5) | b
        payload += struct.pack("<Q", alpha) + struct.pack("<HHI", c, c, 0)
    write("dxt3.dds", dds_header(w, h, 0x4, b"DXT3", linear=len(payload)) + payload)
    out = bytearray(w * h * 4)
    for by in range(2):
        for bx in range(2):
            r, g, b = block_colours[by * 2 + bx]
            rgb = ((r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2))
            for i in range(16):
                x, y = bx * 4 + i % 4, by * 4 + i // 4
                out[(y * w + x) * 4:(y * w + x) * 4 + 4] = bytes(rgb + ((i & 15) * 17,))
    write("dxt3.rgba", bytes(out))


def make_p8_dds():
    w, h = 4, 2
    palette = bytearray(1024)
    for i in range(256):
        palette[i * 4:i * 4 + 4] = bytes((i, 255 - i, (i * 7) & 255, 128 + i // 2))
    indices = bytes((0, 1, 2, 255, 200, 100, 50, 3))
    write("p8.dds", dds_header(w, h, 0x20, bits=8) + bytes(palette) + indices)
    write("p8.rgba", b"".join(bytes(palette[i * 4:i * 4 + 4]) for i in indices))


def vxt(type_, width, height, payload, declared=None):
    size = len(payload) if declared is None else declared
    return b"VXT." + struct.pack("<4I", type_, width, height, size) + payload


def make_vxt():
    def px(x, y):
        return bytes(((x * 9 + 1) & 255, (y * 11 + 2) & 255, (x * y + 3) & 255, (255 - x - y) & 255))

    for w, h in ((4, 8), (8, 8), (8, 16)):
        payload = b""
        for t in range((w // 4) * (h // 8)):
            tx, ty = t % (w // 4), t // (w // 4)
            for i in range(32):
                payload += px(4 * tx + i % 4, 8 * ty + i // 4)
        write(f"tiled_{w}x{h}.vxt", vxt(2, w, h, payload))
        write(f"tiled_{w}x{h}.rgba", b"".join(px(x, y) for y in range(h) for x in range(w)))

    palette = b"".join(bytes((i, (i * 3) & 255, 255 - i, (i * 5) & 255)) for i in range(256))
    w, h = 32, 16

    def index(x, y):
        return (x + 32 * y + (x // 16) * 7) & 255

    blocks = b""
    for b in range((w // 16) * (h // 8)):
        bx, by = b % (w // 16), b // (w // 16)
        for i in range(128):
            blocks += bytes((index(16 * bx + i % 16, 8 * by + i // 16),))
    write("palette_32x16.vxt", vxt(3, w, h, palette + blocks))
    write("palette_32x16.rgba",
          b"".join(palette[index(x, y) * 4:index(x, y) * 4 + 4] for y in range(h) for x in range(w)))


if __name__ == "__main__":
    make_pngs()
    make_dds()
    make_dxt3()
    make_p8_dds()
    make_vxt()
