"""Calc's recalculation against F5, in pairs.

Started by bench/calc_baseline.sh with the system Python (it holds LibreOffice's uno
module):

    python3 calc_recalc.py DIR BENCH ROUNDS

A headless soffice is started with a throwaway profile set to recalculate every Excel
file on load, and DIR/calc.xlsx loaded once; the F5 bench (BENCH with QV_CALC_SERVE=1) is
started once and runs one F5 for every line it reads. The measures, each in rounds whose
order alternates (one round of each of the first two not counted):

- recalculation: one hard recalculation of every formula (calculateAll) on the open
  workbook against one F5 on the open report (calculated before, so its formulas are
  compiled as the workbook's are; its inputs put back before each F5); the F5s of the
  odd rounds are set beside those of the even ones, as each F5 on the open report should
  cost what the one before did;
- first F5 after opening: the same recalculation against F5 on a report just opened
  (the bench's "first" request: a fresh document, every formula compiled);
- opening and recalculating: Calc loading calc.xlsx (it recalculates on load) less Calc
  loading empty.xlsx, against F5 with the report file read first (the bench's "load"
  request): what a person waits for from opening the book to seeing its values in a
  program already running;
- whole programs: soffice converting calc.xlsx to CSV (recalculating on load) less
  converting empty.xlsx, each a process of its own in a profile of its own, against F5
  with the report file read, when QV_CALC_PROCESS_ROUNDS names a number of rounds (none by
  default). This is how the first spreadsheet baseline measured Calc's recalculation; on
  this machine soffice's start-up (about 5 s, spread over 1 s) buries the difference (about
  0.5 s), so the run is refused as below its noise.

Calc's values are compared with DIR/f5.csv to the cent: on the workbook loaded once, on one
loaded in the second measure and in the CSV of the third (proving the recalculation on
load: the file holds no computed values). For each measure prints Calc's and F5's medians and "Calc / F5" as the
median of the rounds' ratios with its quartiles; refuses a ratio when Calc's median is
not above its noise (the distance between its quartiles).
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


RECALC_ON_LOAD = """<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Office.Calc/Formula/Load"><prop oor:name="OOXMLRecalcMode" oor:op="fuse"><value>0</value></prop></item>
<item oor:path="/org.openoffice.Office.Calc/Formula/Load"><prop oor:name="ODFRecalcMode" oor:op="fuse"><value>0</value></prop></item>
</oor:items>
"""


def start_office(profile, pipe):
    os.makedirs(profile + "/user", exist_ok=True)
    with open(profile + "/user/registrymodifications.xcu", "w", encoding="utf-8") as f:
        f.write(RECALC_ON_LOAD)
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


def check_csv(calc_csv, f5_csv):
    """Values of Calc's CSV against F5's, to the cent; the number that differ."""
    rows = list(csv.reader(open(calc_csv, encoding="utf-8")))
    ours = list(csv.reader(open(f5_csv, encoding="utf-8")))
    first = len(rows[0]) - len(ours[0])  # the formula columns follow the inputs
    bad = 0
    for r, line in enumerate(ours):
        for c, text in enumerate(line):
            mine = float(text) if text else 0.0
            theirs = float(rows[r][first + c] or 0)
            if abs(round(theirs, 2) - mine) > 0.005:
                bad += 1
                if bad <= 5:
                    print("CSV row %d column %d: F5 %r, Calc %r" % (r + 1, first + c + 1, text, rows[r][first + c]))
    return bad


def main():
    folder, bench, rounds = sys.argv[1], sys.argv[2], int(sys.argv[3])
    work = tempfile.mkdtemp()
    pipe = "qv_calc_%d" % os.getpid()
    office = start_office(work + "/profile", pipe)
    env = dict(os.environ, QV_CALC_SERVE="1")
    f5 = subprocess.Popen([bench], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, env=env)
    desktop = None
    try:
        context = connect(pipe, office)
        # The bench writes the shape's files before it answers its first request: Calc
        # opens the workbook only once it is written.
        f5.stdin.write("first\n")
        f5.stdin.flush()
        if not f5.stdout.readline().startswith("f5 "):
            sys.exit("the F5 bench did not answer")
        desktop = context.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", context)
        url = uno.systemPathToFileUrl(os.path.abspath(os.path.join(folder, "calc.xlsx")))
        doc = desktop.loadComponentFromURL(url, "_blank", 0, (prop("Hidden", True),))
        if doc is None:
            sys.exit("Calc did not open %s" % url)

        def calc_once():
            start = time.perf_counter()
            doc.calculateAll()
            return time.perf_counter() - start

        def f5_once(request=""):
            f5.stdin.write(request + "\n")
            f5.stdin.flush()
            answer = f5.stdout.readline().split()
            if len(answer) != 2 or answer[0] != "f5" or float(answer[1]) < 0:
                sys.exit("the F5 bench did not answer with a time")
            return float(answer[1])

        def load_once(name, check=False):
            path_url = uno.systemPathToFileUrl(os.path.abspath(os.path.join(folder, name)))
            start = time.perf_counter()
            book = desktop.loadComponentFromURL(path_url, "_blank", 0, (prop("Hidden", True),))
            seconds = time.perf_counter() - start
            if book is None:
                sys.exit("Calc did not open %s" % path_url)
            wrong = 0
            if check:
                wrong, _ = check_values(book.getSheets().getByIndex(0), os.path.join(folder, "f5.csv"))
            book.close(True)
            return seconds, wrong

        def paired(side_a, side_b):
            a, b = [], []
            side_a()
            side_b()
            for i in range(rounds):
                if i % 2 == 0:
                    a.append(side_a())
                    b.append(side_b())
                else:
                    b.append(side_b())
                    a.append(side_a())
            return a, b

        calc, ours = paired(calc_once, f5_once)
        calc_first, ours_first = paired(calc_once, lambda: f5_once("first"))
        bad, count = check_values(doc.getSheets().getByIndex(0), os.path.join(folder, "f5.csv"))
        doc.close(True)

        _, loaded_bad = load_once("calc.xlsx", check=True)
        bad += loaded_bad

        def open_once():  # Calc loading the formulas less loading an empty book, in turns
            if len(opened) % 2 == 0:
                full, _ = load_once("calc.xlsx")
                empty, _ = load_once("empty.xlsx")
            else:
                empty, _ = load_once("empty.xlsx")
                full, _ = load_once("calc.xlsx")
            opened.append((full, empty))
            return full - empty

        opened = []
        calc_open, ours_open = paired(open_once, lambda: f5_once("load"))
        opened = opened[1:]  # the warm-up round
        try:
            desktop.terminate()
        except Exception:  # the bridge goes down with the office
            pass
        desktop = None
        try:
            office.wait(timeout=30)
        except subprocess.TimeoutExpired:
            office.kill()

        # Whole soffice processes converting each book to CSV, in a profile of their own.
        convert_profile = work + "/convert"
        os.makedirs(convert_profile + "/user", exist_ok=True)
        with open(convert_profile + "/user/registrymodifications.xcu", "w", encoding="utf-8") as f:
            f.write(RECALC_ON_LOAD)

        def convert_once(name):
            start = time.perf_counter()
            subprocess.run(["soffice", "-env:UserInstallation=file://" + convert_profile, "--headless",
                            "--convert-to", "csv", "--outdir", work + "/csv", os.path.join(folder, name)],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
            return time.perf_counter() - start

        converted = []
        process_rounds = int(os.environ.get("QV_CALC_PROCESS_ROUNDS", "0"))
        if process_rounds > 0:
            convert_once("empty.xlsx")  # the profile made, not counted

        def process_once():
            if len(converted) % 2 == 0:
                full = convert_once("calc.xlsx")
                empty = convert_once("empty.xlsx")
            else:
                empty = convert_once("empty.xlsx")
                full = convert_once("calc.xlsx")
            converted.append((full, empty))
            return full - empty

        calc_process, ours_process = [], []
        for i in range(process_rounds):
            if i % 2 == 0:
                calc_process.append(process_once())
                ours_process.append(f5_once("load"))
            else:
                ours_process.append(f5_once("load"))
                calc_process.append(process_once())
        if converted:
            bad += check_csv(work + "/csv/calc.csv", os.path.join(folder, "f5.csv"))
    finally:
        # A run that stopped half way ends its office too (soffice.bin outlives the
        # process started here, so killing that one would leave it running).
        if desktop is not None:
            try:
                components = desktop.getComponents().createEnumeration()
                while components.hasMoreElements():  # their lock files go with them
                    components.nextElement().close(True)
                desktop.terminate()
            except Exception:
                pass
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
    print("all %d values agree to the cent (on the open workbook and on one recalculated on load)" % count)

    def report(title, calc_side, f5_side, detail, goal):
        cq1, cmed, cq3 = quartiles(calc_side)
        print("%s: Calc %.3f s (quartiles %.3f-%.3f%s); F5 %.3f s"
              % (title, cmed, cq1, cq3, detail, statistics.median(f5_side)))
        if cmed <= 0 or cmed <= cq3 - cq1:
            print("  Calc / F5: no ratio: the baseline is below its noise (%d rounds)" % rounds)
            return False
        low, median, high = quartiles([c / f for c, f in zip(calc_side, f5_side)])
        spread = (high - low) / 2 / median * 100
        print("  Calc / F5: %.1f (quartiles %.1f-%.1f, spread ±%.1f%%, %d rounds)%s"
              % (median, low, high, spread, rounds, goal))
        return True

    ok = report("recalculation (calculateAll on the open workbook; F5 on the open report, calculated before)",
                calc, ours, "", " goal >= 3")
    even, odd = ours[0::2], ours[1::2]
    print("  F5 on the open report in turns: %.4f s and %.4f s (medians of the even and the odd rounds)"
          % (statistics.median(even), statistics.median(odd)))
    ok = report("first F5 after opening (calculateAll on the open workbook; F5 on a report just opened, every "
                "formula compiled)", calc_first, ours_first, "", " goal >= 2") and ok
    process_noise = 0.0
    if len(converted) >= 2:
        fq1, _, fq3 = quartiles([f for f, _ in converted])
        eq1, _, eq3 = quartiles([e for _, e in converted])
        process_noise = (fq3 - fq1) + (eq3 - eq1)
    full = statistics.median([f for f, _ in opened])
    empty = statistics.median([e for _, e in opened])
    ok = report("opening and recalculating (Calc loading calc.xlsx less empty.xlsx; F5 with the report file read)",
                calc_open, ours_open, "; loads %.3f s and %.3f s" % (full, empty), " goal >= 20") and ok
    if converted:
        cmed = statistics.median(calc_process)
        print("whole programs (soffice converting calc.xlsx to CSV less converting empty.xlsx, each a process of "
              "its own; F5 with the report file read): Calc %.3f s (soffice %.3f s and %.3f s; noise %.3f s); F5 %.3f s"
              % (cmed, statistics.median([f for f, _ in converted]), statistics.median([e for _, e in converted]),
                 process_noise, statistics.median(ours_process)))
        if cmed <= process_noise or cmed <= 0:
            print("  Calc / F5: no ratio: the baseline is below its noise (%d rounds)" % len(converted))
            ok = False
        else:
            low, median, high = quartiles([c / f for c, f in zip(calc_process, ours_process)])
            print("  Calc / F5: %.1f (quartiles %.1f-%.1f, %d rounds)"
                  % (median, low, high, len(converted)))
    if not ok:
        sys.exit(1)


if __name__ == "__main__":
    main()
