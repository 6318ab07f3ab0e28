#!/usr/bin/env python3
"""Runs python3 for test programs that cannot start it themselves.

A Windows test program under Wine cannot start the Linux python3 (Wine starts a Linux
program detached: no exit code, no error stream). scripts/test-windows.sh therefore runs
this helper on the Linux side, and the tests (tests/common/PythonZip.cpp) hand it their
python3 command lines through a folder they are told about in KELMOR_TEST_PYTHON_KLASOR:

  <name>.istek  JSON {"argumanlar": [...]}: the arguments after "python3", written by the
                test (under another name first, then renamed, so it is never read half-way)
  <name>.yanit  JSON {"kod": exit code, "cikti": standard output, "hata": error stream}
                (both base64), written here the same way

An argument that is a path on one of the Wine prefix's drives ("Z:\\tmp\\a", "C:/users/x") is
given to python3 as the Linux path it stands for ("/tmp/a", "$WINEPREFIX/drive_c/users/x"):
the drives are the links in $WINEPREFIX/dosdevices. The helper ends with the process that
started it, or when that asks (SIGTERM).

  python_koprusu.py FOLDER
"""
import base64
import json
import os
import re
import subprocess
import sys
import time

SURUCU = re.compile(r"^([a-zA-Z]):[\\/]")
WINEPREFIX = os.environ.get("WINEPREFIX", os.path.expanduser("~/.wine"))


def linux_yolu(arguman):
    m = SURUCU.match(arguman)
    if not m:
        return arguman
    kok = os.path.realpath(os.path.join(WINEPREFIX, "dosdevices", m.group(1).lower() + ":"))
    if not os.path.isdir(kok):
        return arguman
    return os.path.join(kok, arguman[3:].replace("\\", "/"))


def isle(klasor, ad):
    istek = os.path.join(klasor, ad)
    try:
        with open(istek, "rb") as f:
            argumanlar = json.loads(f.read().decode("utf-8"))["argumanlar"]
        p = subprocess.run([sys.executable] + [linux_yolu(a) for a in argumanlar],
                           stdin=subprocess.DEVNULL, capture_output=True)
        yanit = {"kod": p.returncode, "cikti": base64.b64encode(p.stdout).decode(),
                 "hata": base64.b64encode(p.stderr).decode()}
    except Exception as e:  # the test gets the reason instead of waiting for ever
        yanit = {"kod": 255, "cikti": "", "hata": base64.b64encode(repr(e).encode()).decode()}
    taban = istek[: -len(".istek")]
    with open(taban + ".yanit.yaziliyor", "w") as f:
        json.dump(yanit, f)
    os.replace(taban + ".yanit.yaziliyor", taban + ".yanit")
    os.remove(istek)


def main():
    klasor = sys.argv[1]
    ebeveyn = os.getppid()
    while os.getppid() == ebeveyn:
        adlar = sorted(a for a in os.listdir(klasor) if a.endswith(".istek"))
        for ad in adlar:
            isle(klasor, ad)
        if not adlar:
            time.sleep(0.01)


if __name__ == "__main__":
    main()
