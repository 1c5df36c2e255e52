#!/usr/bin/env python3
"""Draws the launcher's bundled images: favicon.png, transparent.png and the animated loading.gif.

Run once when the artwork changes; the results are committed under launcher/resources/.
Plain Python, no imaging library needed.
"""
import math
import struct
import sys
import zlib
from pathlib import Path


def png(path, width, height, pixel):
    """Writes an RGBA PNG; pixel(x, y) returns (r, g, b, a)."""
    rows = b"".join(b"\0" + bytes(c for x in range(width) for c in pixel(x, y)) for y in range(height))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    Path(path).write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
                           + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def lzw(indices, min_code_size):
    """GIF variant of LZW over a list of palette indices; returns the packed sub-blocks."""
    clear, end = 1 << min_code_size, (1 << min_code_size) + 1
    table = {bytes([i]): i for i in range(clear)}
    next_code, code_size = end + 1, min_code_size + 1
    bits, nbits, out = 0, 0, bytearray()

    def emit(code):
        nonlocal bits, nbits
        bits |= code << nbits
        nbits += code_size
        while nbits >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8

    emit(clear)
    current = b""
    for index in indices:
        candidate = current + bytes([index])
        if candidate in table:
            current = candidate
            continue
        emit(table[current])
        if next_code < 4096:
            table[candidate] = next_code
            next_code += 1
            if next_code > (1 << code_size) and code_size < 12:
                code_size += 1
        else:
            emit(clear)
            table = {bytes([i]): i for i in range(clear)}
            next_code, code_size = end + 1, min_code_size + 1
        current = bytes([index])
    emit(table[current])
    emit(end)
    if nbits:
        out.append(bits & 0xFF)
    blocks = bytearray()
    for i in range(0, len(out), 255):
        part = out[i:i + 255]
        blocks += bytes([len(part)]) + part
    return bytes(blocks) + b"\0"


def loading_gif(path, size=64, frames=12):
    """A ring of twelve dots whose bright head turns one step a frame, on a transparent ground."""
    palette = [(0, 0, 0)] + [(40 + 14 * i, 40 + 14 * i, 40 + 14 * i) for i in range(15)]  # 16 entries
    centre, radius, dot = size / 2, size * 0.36, size * 0.09
    data = bytearray(b"GIF89a" + struct.pack("<HHBBB", size, size, 0xF3, 0, 0))
    data += b"".join(bytes(c) for c in palette)
    data += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"  # loop for ever
    for frame in range(frames):
        pixels = []
        for y in range(size):
            for x in range(size):
                index = 0
                for k in range(12):
                    angle = 2 * math.pi * k / 12
                    dx, dy = x - (centre + radius * math.cos(angle)), y - (centre + radius * math.sin(angle))
                    if dx * dx + dy * dy <= dot * dot:
                        index = 1 + ((k - frame) % 12) * 14 // 12
                pixels.append(index)
        data += b"\x21\xF9\x04\x09" + struct.pack("<H", 8) + b"\x00\x00"  # 80 ms, index 0 transparent
        data += b"\x2C" + struct.pack("<HHHHB", 0, 0, size, size, 0)
        data += b"\x04" + lzw(pixels, 4)
    data += b"\x3B"
    Path(path).write_bytes(bytes(data))


def main(out_dir):
    out = Path(out_dir)
    png(out / "transparent.png", 1, 1, lambda x, y: (0, 0, 0, 0))

    def favicon(x, y):
        inside = (x - 7.5) ** 2 + (y - 7.5) ** 2 <= 56
        return (30, 110, 200, 255) if inside else (0, 0, 0, 0)

    png(out / "favicon.png", 16, 16, favicon)
    loading_gif(out / "loading.gif")


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "launcher" / "resources")
