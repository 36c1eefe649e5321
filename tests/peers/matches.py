#!/usr/bin/env python3
"""The games of the testers' tools stage (tests/peers/run starts it).

Plays Belvane through cutechess-cli and fastchess as engine testers do and
fails on anything a tester would count against the engine:
  - fastchess --compliance;
  - cutechess-cli, xboard, Belvane with its own book against Fairy-Max;
  - cutechess-cli, UCI, Belvane against itself, both pondering;
  - fastchess, UCI, Belvane against itself with two threads and the Syzygy
    tables, from endgames on their way into the tables, a fresh process a
    game.
A run fails when a game of Belvane's ends in anything but a mate, a
resignation or a draw (a stall, disconnect, crash, loss on time, illegal
move or false claim), when fewer games finish than were started, when a
tool warns about Belvane, when a tool does not end in time, or when the
xboard games show no book move. Each run's output and games are kept in the
output folder.
"""

import argparse
import os
import re
import subprocess
import sys
import tempfile
from pathlib import Path

TIME_CONTROL = "2+0.02"
# Longer than any run's games can last; a run still going then has stalled.
RUN_TIMEOUT_SECONDS = 240
# The cores the house's matches run on, when the machine has more.
MATCH_CORES = range(7)

FINISHED = re.compile(r"^Finished game (\d+) \((.+) vs (.+)\): (\S+) \{(.*)\}\s*$")
NORMAL_END = re.compile(r"^((White|Black) (mates|resigns)|Draw by .+)$")


class Run:
    """One tool's run: its command, where its output goes, and its verdict."""

    def __init__(self, name, command, out, games):
        self.name = name
        self.command = command
        self.out = out
        self.games = games
        self.faults = []
        self.text = ""

    def play(self, cwd):
        """Runs the tool in the folder cwd."""
        log = self.out / f"{self.name}.txt"
        try:
            done = subprocess.run(self.command, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                  timeout=RUN_TIMEOUT_SECONDS)
            self.text = strip_colours(done.stdout.decode(errors="replace"))
            if done.returncode != 0:
                self.faults.append(f"exit status {done.returncode}")
        except subprocess.TimeoutExpired as stalled:
            self.text = strip_colours((stalled.stdout or b"").decode(errors="replace"))
            self.faults.append(f"still running after {RUN_TIMEOUT_SECONDS} s: a stall")
        log.write_text(self.text)

    def check_games(self):
        finished = 0
        for line in self.text.splitlines():
            found = FINISHED.match(line)
            if not found:
                continue
            finished += 1
            number, white, black, result, comment = found.groups()
            if NORMAL_END.match(comment):
                continue
            culprit = white if comment.startswith("White") else black if comment.startswith("Black") else None
            if culprit is None or culprit.startswith("Belvane"):
                self.faults.append(f"game {number} ({white} vs {black}): {result} {{{comment}}}")
            else:
                print(f"  note: game {number}: {result} {{{comment}}} (not Belvane's)")
        if finished != self.games:
            self.faults.append(f"{finished} of {self.games} games finished")

    def check_warnings(self, extra_text=""):
        for line in (self.text + extra_text).splitlines():
            if "warning" in line.lower() and "belvane" in line.lower():
                self.faults.append(f"warning: {line.strip()}")

    def report(self):
        status = "ok" if not self.faults else "FAILED"
        print(f"{self.name}: {status}")
        for fault in self.faults[:20]:
            print(f"  {fault}")
        if self.faults:
            print(f"  (output: {self.out / (self.name + '.txt')})")
        return not self.faults


def strip_colours(text):
    return re.sub(r"\x1b\[[0-9;]*m", "", text)


def engine_folder(data, parent):
    """A working folder with the engine's settings and books, so that the
    games write nothing into the checkout."""
    folder = Path(parent) / "engine"
    folder.mkdir()
    for item in Path(data).iterdir():
        if item.is_file():
            (folder / item.name).symlink_to(item)
    return folder


def compliance(args, out, folder):
    run = Run("fastchess-compliance", [f"{args.peers}/fastchess", "--compliance", args.engine], out, 0)

    def checks():
        if "Engine passed all compliance checks" not in run.text:
            run.faults.append("fastchess --compliance did not pass")
        run.check_warnings()
    return run, checks


def cutechess_xboard(args, out, folder):
    games = 6
    run = Run("cutechess-xboard-fairymax", [
        f"{args.peers}/cutechess-cli", "-debug", "all",
        "-engine", f"cmd={args.engine}", f"dir={folder}", "proto=xboard", "name=Belvane",
        "-engine", "cmd=/usr/games/fairymax", "proto=xboard", "name=Fairy-Max",
        "-each", f"tc={TIME_CONTROL}", "-games", str(games), "-concurrency", "2",
        "-pgnout", str(out / "cutechess-xboard-fairymax.pgn")], out, games)

    def checks():
        run.check_games()
        # With "-debug" the engines' lines show; the book's own kibitz says it played.
        if not re.search(r"<Belvane\(\d+\): tellics kibitz book move:move \S+$", run.text, re.M):
            run.faults.append("no book move of Belvane's seen")
    return run, checks


def cutechess_uci_ponder(args, out, folder):
    games = 4
    run = Run("cutechess-uci-ponder", [
        f"{args.peers}/cutechess-cli",
        "-engine", f"cmd={args.engine}", f"dir={folder}", "proto=uci", "name=Belvane-A",
        "-engine", f"cmd={args.engine}", f"dir={folder}", "proto=uci", "name=Belvane-B",
        "-each", f"tc={TIME_CONTROL}", "ponder", "-games", str(games), "-concurrency", "2",
        "-pgnout", str(out / "cutechess-uci-ponder.pgn")], out, games)

    def checks():
        run.check_games()
        run.check_warnings()
    return run, checks


def fastchess_threads_syzygy(args, out, folder):
    openings = sum(1 for line in Path(args.openings).read_text().splitlines() if line.strip())
    games = 2 * openings
    fastchess_log = out / "fastchess-threads-syzygy.log"
    run = Run("fastchess-threads-syzygy", [
        f"{args.peers}/fastchess",
        "-engine", f"cmd={args.engine}", f"dir={folder}", "name=Belvane-A",
        "-engine", f"cmd={args.engine}", f"dir={folder}", "name=Belvane-B",
        "-each", "proto=uci", f"tc={TIME_CONTROL}", "option.Threads=2", f"option.SyzygyPath={args.tables}",
        "restart=on",
        "-openings", f"file={args.openings}", "format=epd", "order=sequential",
        "-rounds", str(openings), "-repeat", "-concurrency", "2",
        "-pgnout", f"file={out / 'fastchess-threads-syzygy.pgn'}",
        "-log", f"file={fastchess_log}", "level=warn"], out, games)

    def checks():
        run.check_games()
        run.check_warnings(fastchess_log.read_text() if fastchess_log.exists() else "")
    return run, checks


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    for option in ("--engine", "--data", "--peers", "--tables", "--openings", "--out"):
        parser.add_argument(option, required=True)
    args = parser.parse_args()
    out = Path(args.out)
    out.mkdir(parents=True, exist_ok=True)
    # The tools add games to a PGN that exists: each stage starts afresh.
    for stale in out.iterdir():
        if stale.is_file():
            stale.unlink()
    # Narrowed to those cores, never widened: a run confined to fewer (taskset) keeps them.
    allowed = os.sched_getaffinity(0)
    narrowed = allowed & set(MATCH_CORES)
    if narrowed and narrowed != allowed:
        os.sched_setaffinity(0, narrowed)
    passed = True
    with tempfile.TemporaryDirectory(prefix="belvane-peers-") as scratch:
        folder = engine_folder(args.data, scratch)
        for make in (compliance, cutechess_xboard, cutechess_uci_ponder, fastchess_threads_syzygy):
            run, checks = make(args, out, folder)
            # The compliance run starts the engine in its own folder, with its books.
            run.play(folder if make is compliance else scratch)
            checks()
            passed = run.report() and passed
    print("testers' tools: " + ("all runs clean" if passed else "FAILED"))
    return 0 if passed else 1


if __name__ == "__main__":
    sys.exit(main())
