"""Calc's recalculation against F5, both timed inside their own process, in pairs.

Started by bench/calc_baseline.sh with the system Python (it holds LibreOffice's uno
module):

    python3 calc_recalc.py DIR BENCH ROUNDS

A headless soffice is started with a throwaway profile and DIR/calc.xlsx loaded once; the
F5 bench (BENCH with QV_CALC_SERVE=1) is started once and runs one F5 for every line it
reads. Each round times one hard recalculation of every formula (calculateAll) in Calc
and one F5, the order alternating round by round; one round of each first is not
counted. After the rounds Calc's values are compared with DIR/f5.csv to the cent. Prints
Calc's and F5's medians and "Calc / F5" as the median of the rounds' ratios with its
quartiles; refuses a ratio when Calc's median is not above its noise (the distance
between its quartiles).
"""

import csv
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

import uno
from com.sun.star.beans import PropertyValue
from com.sun.star.connection import NoConnectException


def prop(name, value):
    p = PropertyValue()
    p.Name = name
    p.Value = value
    return p


def start_office(profile, pipe):
    return subprocess.Popen(
        ["soffice", "-env:UserInstallation=file://" + profile, "--headless", "--invisible", "--norestore",
         "--nologo", "--nodefault", "--accept=pipe,name=%s;urp;" % pipe],
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def connect(pipe, office):
    local = uno.getComponentContext()
    resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
    for _ in range(600):
        try:
            return resolver.resolve("uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe)
        except NoConnectException:
            if office.poll() is not None:
                break
            time.sleep(0.1)
    sys.exit("soffice did not answer")


def quartiles(values):
    q = statistics.quantiles(values, n=4, method="inclusive")
    return q[0], statistics.median(values), q[2]


def check_values(sheet, f5_csv):
    ours = list(csv.reader(open(f5_csv, encoding="utf-8")))
    rows, columns = len(ours), len(ours[0])
    used = sheet.createCursor()
    used.gotoEndOfUsedArea(False)
    last_column = used.getRangeAddress().EndColumn
    first = last_column + 1 - columns  # the formula columns follow the inputs
    theirs = sheet.getCellRangeByPosition(first, 0, last_column, rows - 1).getDataArray()
    bad = 0
    for r, line in enumerate(ours):
        for c, text in enumerate(line):
            mine = float(text) if text else 0.0
            value = theirs[r][c]
            value = float(value) if value != "" else 0.0
            if abs(round(value, 2) - mine) > 0.005:
                bad += 1
                if bad <= 5:
                    print("row %d column %d: F5 %r, Calc %r" % (r + 1, first + c + 1, text, value))
    return bad, rows * columns


def main():
    folder, bench, rounds = sys.argv[1], sys.argv[2], int(sys.argv[3])
    work = tempfile.mkdtemp()
    pipe = "qv_calc_%d" % os.getpid()
    office = start_office(work + "/profile", pipe)
    env = dict(os.environ, QV_CALC_SERVE="1")
    f5 = subprocess.Popen([bench], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, env=env)
    try:
        context = connect(pipe, office)
        desktop = context.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", context)
        url = uno.systemPathToFileUrl(os.path.abspath(os.path.join(folder, "calc.xlsx")))
        doc = desktop.loadComponentFromURL(url, "_blank", 0, (prop("Hidden", True),))
        if doc is None:
            sys.exit("Calc did not open %s" % url)

        def calc_once():
            start = time.perf_counter()
            doc.calculateAll()
            return time.perf_counter() - start

        def f5_once():
            f5.stdin.write("\n")
            f5.stdin.flush()
            answer = f5.stdout.readline().split()
            if len(answer) != 2 or answer[0] != "f5" or float(answer[1]) < 0:
                sys.exit("the F5 bench did not answer with a time")
            return float(answer[1])

        calc_once()
        f5_once()
        calc, ours = [], []
        for i in range(rounds):
            if i % 2 == 0:
                calc.append(calc_once())
                ours.append(f5_once())
            else:
                ours.append(f5_once())
                calc.append(calc_once())

        bad, count = check_values(doc.getSheets().getByIndex(0), os.path.join(folder, "f5.csv"))
        doc.close(True)
        try:
            desktop.terminate()
        except Exception:  # the bridge goes down with the office
            pass
    finally:
        f5.stdin.close()
        f5.wait()
        try:
            office.wait(timeout=30)
        except subprocess.TimeoutExpired:
            office.kill()
            office.wait()
        shutil.rmtree(work, ignore_errors=True)

    if bad:
        sys.exit("%d values differ: this run does not count" % bad)
    cq1, cmed, cq3 = quartiles(calc)
    print("Calc recalculation (calculateAll, inside Calc): %.3f s (quartiles %.3f-%.3f); F5 (inside the bench): "
          "%.3f s; all %d values agree to the cent" % (cmed, cq1, cq3, statistics.median(ours), count))
    if cmed <= 0 or cmed <= cq3 - cq1:
        print("Calc / F5: no ratio: the baseline is below its noise (%d rounds)" % rounds)
        sys.exit(1)
    low, median, high = quartiles([c / f for c, f in zip(calc, ours)])
    spread = (high - low) / 2 / median * 100
    print("Calc / F5: %.1f (quartiles %.1f-%.1f, spread ±%.1f%%, %d rounds) goal >= 20"
          % (median, low, high, spread, rounds))


if __name__ == "__main__":
    main()
