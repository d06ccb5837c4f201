#!/usr/bin/env python3
# Writes the reader's behaviour fixture, corpus/corpus.txt, from the reader of a built CLI.

"""Writes the reader's behaviour fixture: a corpus of inputs, each with what
`quelvor-cli tree` prints for it (the tree and the line reached, or the error and the
line), as recorded from the reader that ran this script.

    python3 tests/xmlparser/corpus/make_corpus.py build/cli/quelvor-cli > tests/xmlparser/corpus/corpus.txt

The inputs are the sample game's XML files, the fuzz seed corpus (fuzz/corpus) and inputs
generated here from a fixed seed: random bytes of the fuzzer's and the random tests' kind,
and small documents of every construct the reader knows, half of them then broken by one
edit. The same repository always gives the same inputs. The outputs are data: record them
again only from a reader whose behaviour is known to be right.

Fixture format: a record is a line `in "INPUT"` (the input quoted as the CLI quotes texts)
followed by the lines the command printed.
"""
import os
import subprocess
import sys
import tempfile

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", ".."))


def quote(data: bytes) -> str:
    out = ['"']
    for c in data:
        if c == 0x5C:
            out.append("\\\\")
        elif c == 0x22:
            out.append('\\"')
        elif c == 0x0A:
            out.append("\\n")
        elif c == 0x0D:
            out.append("\\r")
        elif c == 0x09:
            out.append("\\t")
        elif c < 32 or c >= 127:
            out.append("\\x%02x" % c)
        else:
            out.append(chr(c))
    out.append('"')
    return "".join(out)


class Lcg:
    """A fixed pseudo-random sequence, independent of any library's generator."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def next(self):
        self.state = (self.state * 1664525 + 1013904223) & 0xFFFFFFFF
        return self.state >> 8

    def below(self, n):
        return self.next() % n

    def chance(self, percent):
        return self.below(100) < percent

    def pick(self, items):
        return items[self.below(len(items))]


# ---- random bytes, as the fuzzer and the random tests feed them

STEERING = b"<<<>>//!!?-?-[[]]==''\"\"&&;;#x01aAbxml CDATA DOCTYPE \n\t\r\0\xc3\xa9"


def random_bytes(rng, count):
    inputs = []
    for i in range(count):
        size = rng.below(40)
        if i % 5 == 0:
            inputs.append(bytes(rng.below(256) for _ in range(size)))
        else:
            inputs.append(bytes(rng.pick(STEERING) for _ in range(size)))
    return inputs


# ---- small documents of every construct

NAMES = [b"a", b"b", b"xogo", b"config", b"imaxe", b"son", b"x:y", b"_n", b"n-1.2", b"A", b"\xc0\xb7", b"pregunta",
         b"intro", b"logo", b"\xc3\xa1rbore"]
BLANKS = [b" ", b"\n", b"\r\n", b"\t", b"  ", b"\n\n", b"\r"]
# Each construct's texts come in two lists: the ones the reader takes and the ones it refuses,
# the second picked now and then, so that most documents get past their first fault.
TEXTS = ([b"x", b" t ", b"a &lt; b", b"&amp;&gt;&apos;&quot;", b"&#65;&#x42;", b"R&D", b"&copy;", b"\xc3\xa9",
          b"&#321;", b"a\nb", b"\x01x\x7f", b"]]> --", b"&#0;z", b"p/1.png", b"a &"],
         [b"&#x;", b"a & b; c", b"&#12", b"&#99999999999;", b"&;", b"&#X41;"])
VALUES = [b"1", b"", b"a b", b"&lt;", b"<>", b"a\nb", b"'", b'"', b"media/x.wav", b"\xc3\xa9", b"\t\r"]
COMMENTS = ([b"c", b"", b" - ", b"\n", b"-x"], [b"a--b", b"x-"])
CDATAS = [b"<b>&amp;", b"", b" ]] ", b"\n", b"]]"]
TARGETS = ([b"p", b"xml-stylesheet", b"xmlx", b"t1"], [b"Xml", b"xml", b"XML", b"1"])
PIDATA = [b"", b"d", b" data  ", b"href='s.css'", b"\n", b"?"]


def some(rng, lists):
    good, bad = lists
    return rng.pick(bad) if rng.chance(6) else rng.pick(good)


def blank(rng):
    return rng.pick(BLANKS) if rng.chance(40) else b""


def attributes(rng):
    out = b""
    for _ in range(rng.below(3)):
        quote_char = rng.pick([b"'", b'"'])
        value = rng.pick(VALUES)
        if value == quote_char:
            value = b""
        sep = rng.pick([b" ", b"\n", b" ", b""]) if out else rng.pick([b" ", b"\n", b"\t"])
        equal = rng.pick([b"=", b"=", b" = ", b"\n=\n"])
        out += sep + rng.pick(NAMES[:-1]) + equal + quote_char + value + quote_char
    return out + blank(rng)


def element(rng, depth):
    name = rng.pick(NAMES) if rng.chance(90) else rng.pick(NAMES[:-1])
    start = b"<" + name + attributes(rng)
    if depth >= 2 or rng.chance(25):
        return start + b"/>"
    out = start + b">"
    for _ in range(rng.below(4)):
        kind = rng.below(10)
        if kind < 3:
            out += element(rng, depth + 1)
        elif kind < 6:
            out += blank(rng) + some(rng, TEXTS) + blank(rng)
        elif kind == 6:
            out += b"<!--" + some(rng, COMMENTS) + b"-->"
        elif kind == 7:
            out += b"<![CDATA[" + rng.pick(CDATAS) + b"]]>"
        elif kind == 8:
            out += b"<?" + some(rng, TARGETS) + rng.pick([b" ", b"", b"\n"]) + rng.pick(PIDATA) + b"?>"
        else:
            out += blank(rng)
    return out + b"</" + name + rng.pick([b"", b"", b" ", b"\n", b"\t\r\n"]) + b">"


def declaration(rng):
    if not rng.chance(40):
        return b""
    q = rng.pick([b"'", b'"'])
    out = b"<?xml" + rng.pick([b" "] * 6 + [b"\n", b"\t", b"  "]) + b"version" + rng.pick([b"=", b" = "])
    out += q + rng.pick([b"1.0"] * 8 + [b"1.1", b"1.", b"1.00"]) + q
    if rng.chance(50):
        out += rng.pick([b" ", b"\n", b""]) + b"encoding=" + q + rng.pick([b"UTF-8", b"iso-8859-1", b"UTF-8", b"", b"8bit", b"a\nb"]) + q
    if rng.chance(40):
        out += b" standalone=" + q + rng.pick([b"yes", b"no", b"no", b"Yes", b""]) + q
    return out + rng.pick([b"?>", b"?>", b"?>", b" ?>", b"?"])


def miscellany(rng):
    out = b""
    for _ in range(rng.below(3)):
        out += rng.pick([b"<!--" + some(rng, COMMENTS) + b"-->", b"<?" + some(rng, TARGETS) + b" " + rng.pick(PIDATA) + b"?>",
                         rng.pick(BLANKS), b"<!DOCTYPE a>", b"x"]) if rng.chance(15) else rng.pick(
            [b"<!--" + rng.pick(COMMENTS[0]) + b"-->", b"<?p d?>", rng.pick(BLANKS)])
    return out


def document(rng):
    prefix = rng.pick([b"", b"", b"", b"\xef\xbb\xbf", b"\n\n", b"junk & text\n"])
    return prefix + declaration(rng) + blank(rng) + miscellany(rng) + element(rng, 0) + miscellany(rng) + blank(rng)


def broken(rng, text):
    """One edit, of the kinds a hand-written file goes wrong by."""
    if not text:
        return text
    at = rng.below(len(text))
    edit = rng.below(6)
    if edit == 0:
        return text[:at]
    if edit == 1:
        return text[:at] + text[at + 1:]
    if edit == 2:
        return text[:at] + bytes([rng.pick(STEERING)]) + text[at:]
    if edit == 3:
        return text[:at] + bytes([rng.pick(STEERING)]) + text[at + 1:]
    if edit == 4:
        return text[:at] + b"\0" + text[at:]
    return text[:at] + text[at:][::-1][:8] + text[at:]


def documents(rng, count):
    inputs = []
    for i in range(count):
        text = document(rng)
        inputs.append(broken(rng, text) if i % 2 else text)
    return inputs


# ---- the shapes that only size reaches: long attribute lists, deep nesting, long texts

def sized():
    many = b"<a" + b"".join(b" n%d='%d'" % (i, i) for i in range(70))
    deep = lambda n: b"<a>" * n
    return [
        many + b"/>",
        many + b" n69='again'/>",
        many + b" n0='again'/>",
        deep(256) + b"</a>" * 256 + b"<b/>",
        deep(257) + b"</a>" * 257,
        deep(256),
        b"<r>\n" + deep(256),
        b"<a>" + b"x" * 300 + b"</a>",
        b"<a>" + b"\n" * 300 + b"&#65;" + b"\r\n" * 300 + b"</a>" + b"\n" * 10,
        b"<a>" + b"<b/>" * 100 + b"</a>",
    ]


def corpus():
    inputs = []
    for name in ("preguntas.xml", "taboleiro.xml"):
        with open(os.path.join(ROOT, "examples", "mostra", name), "rb") as f:
            inputs.append(f.read())
    seeds = os.path.join(ROOT, "fuzz", "corpus")
    for name in sorted(os.listdir(seeds)):
        with open(os.path.join(seeds, name), "rb") as f:
            inputs.append(f.read())
    rng = Lcg(20261215)
    inputs += random_bytes(rng, 800)
    inputs += documents(rng, 1200)
    inputs += sized()
    return inputs


def main(cli):
    out = sys.stdout.buffer
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "in.xml")
        for data in corpus():
            with open(path, "wb") as f:
                f.write(data)
            run = subprocess.run([cli, "tree", path], capture_output=True)
            if run.stderr or run.returncode not in (0, 1):
                sys.exit("unexpected result for %s: %r" % (quote(data), run.stderr))
            out.write(b"in " + quote(data).encode() + b"\n" + run.stdout)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
