"""The benchmark's pages, generated: a tiny page and a ~200 KB television application page
(HTML, CSS, ES5 script, images). Both tell a local HTTP server when their load event has fired:
the page's URL carries the server's port and the run's id (?port=P&run=ID)."""
import os
import struct
import zlib

BEACON = """<script>
window.onload = function () {
  var q = {}, parts = location.search.substring(1).split('&');
  for (var i = 0; i < parts.length; i++) { var kv = parts[i].split('='); q[kv[0]] = kv[1]; }
  var x = new XMLHttpRequest();
  x.open('GET', 'http://127.0.0.1:' + q.port + '/loaded?run=' + q.run, true);
  x.send();
};
</script>"""


def png(width, height, seed):
    """A small opaque PNG with a colour gradient (no image library needed)."""
    rows = b''
    for y in range(height):
        row = bytearray([0])
        for x in range(width):
            row += bytes([(x * 7 + seed * 31) % 256, (y * 5 + seed * 17) % 256, (x + y + seed * 11) % 256])
        rows += bytes(row)

    def chunk(kind, data):
        body = kind + data
        return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xffffffff)

    header = struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) + chunk(b'IDAT', zlib.compress(rows, 6))
            + chunk(b'IEND', b''))


def tiny_page():
    return '<!DOCTYPE html><html><head><title>tiny</title></head><body><p>tiny</p>' + BEACON + '</body></html>'


def app_css():
    rules = ['body{margin:0;background:#101820;color:#eee;font-family:sans-serif}',
             '.row{display:block;white-space:nowrap;overflow:hidden;margin:8px 0}',
             '.tile{display:inline-block;width:220px;height:150px;margin:6px;position:relative}',
             '.tile img{width:220px;height:124px}', '.focus{outline:4px solid #fc0}']
    for i in range(600):
        rules.append('.t%d{color:#%02x%02x%02x;border-radius:%dpx;padding:%dpx}' % (
            i, i % 256, (i * 3) % 256, (i * 7) % 256, i % 9, i % 5))
    return '\n'.join(rules)


def app_script():
    # ES5 only: the television's engine is not the newest.
    parts = ['var App = { rows: [], focus: 0 };']
    for i in range(500):
        parts.append(
            'App.f%d = function (list, n) { var s = 0; for (var i = 0; i < list.length; i++) '
            '{ s += (list[i] * %d + n) %% 97; } return s; };' % (i, i + 1))
    parts.append('App.move = function (d) { var t = document.querySelectorAll(".tile"); '
                 'if (!t.length) return; t[App.focus].className = t[App.focus].className.replace(" focus", ""); '
                 'App.focus = (App.focus + d + t.length) % t.length; t[App.focus].className += " focus"; };')
    parts.append('document.addEventListener("keydown", function (e) { if (e.keyCode == 39) App.move(1); '
                 'if (e.keyCode == 37) App.move(-1); });')
    return '\n'.join(parts)


def app_page(image_count):
    rows = []
    for r in range(12):
        tiles = []
        for c in range(10):
            n = r * 10 + c
            tiles.append('<div class="tile t%d"><img src="img/i%d.png" alt=""><span>Programme %d, '
                         'episode %d</span></div>' % (n, n % image_count, n, r + c))
        rows.append('<div class="row"><h2>Row %d</h2>%s</div>' % (r, ''.join(tiles)))
    # Filler text as a real guide page carries it: descriptions the viewer can open.
    blurbs = ''.join('<p class="t%d" style="display:none">Description %d: %s</p>' % (i % 600, i, 'lorem ipsum ' * 20)
                     for i in range(100))
    return ('<!DOCTYPE html><html><head><meta charset="utf-8"><title>app</title>'
            '<link rel="stylesheet" href="app.css"><script src="app.js"></script></head><body>'
            '<h1>Television guide</h1>' + ''.join(rows) + blurbs + BEACON + '</body></html>')


def generate(folder):
    """Writes tiny.html, app.html and its files into folder; returns the app page's total size."""
    os.makedirs(os.path.join(folder, 'img'), exist_ok=True)
    image_count = 16
    files = {'tiny.html': tiny_page(), 'app.css': app_css(), 'app.js': app_script(), 'app.html': app_page(image_count)}
    for name, text in files.items():
        with open(os.path.join(folder, name), 'w') as f:
            f.write(text)
    total = sum(len(files[n]) for n in ('app.html', 'app.css', 'app.js'))
    for i in range(image_count):
        data = png(48, 27, i)
        total += len(data)
        with open(os.path.join(folder, 'img', 'i%d.png' % i), 'wb') as f:
            f.write(data)
    return total


if __name__ == '__main__':
    import sys
    print(generate(sys.argv[1] if len(sys.argv) > 1 else 'pages'))
