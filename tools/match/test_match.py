"""Tests of the match tool's parsing, scoring and engine watch, and of its endgame set
against fathom; none starts xboard.
The sample texts are cut from real runs of xboard 4.9.1 with fairymax and phalanx
(and a fairymax behind a proxy that misbehaved on purpose). Run:
    python3 -m unittest discover -s tools/match -p 'test_*.py'
"""

import importlib.machinery
import importlib.util
import os
import re
import signal
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path

SCRIPT = Path(__file__).resolve().parent / "match"
loader = importlib.machinery.SourceFileLoader("match_tool", str(SCRIPT))
module_spec = importlib.util.spec_from_loader("match_tool", loader)
match = importlib.util.module_from_spec(module_spec)
loader.exec_module(match)

PGN_SAMPLE = """\
[Event "Computer Chess Game"]
[Site "vm"]
[Date "2026.12.15"]
[Round "1"]
[White "rogue.py"]
[Black "phalanx"]
[Result "0-1"]
[TimeControl "5+0"]
[Annotator "1. +0.19"]

1. d3 {+0.19/5} e5
{Xboard: Forfeit due to invalid move: e1e3 (e1e3 via `0, `0) res=24} 0-1

[Event "Computer Chess Game"]
[Site "vm"]
[Date "2026.12.15"]
[Round "2"]
[White "phalanx"]
[Black "rogue.py"]
[Result "1-0"]
[TimeControl "5+0"]
[Annotator "3. +1.22   1... +0.22"]

1. e4 d6 {+0.22/5 0.1} 2. d4 Nh6 {+0.16/5 0.2} 3. Nf3 {+1.22/8 0.2} Nc6
{-15.67/6 0.1} 27. Kd2 {+299.91/8 0.6} h5 {-15.67/6 0.1} 28. Bd3
{+299.93/6 0.1} h4 {-15.70/5 0.1} 29. Rb1 {+299.95/6} Ka8 {-1000.02/12 0.1}
30. Re8+ {+299.97/4} Ka7 {-1000.01/28} 31. Rb7# {+299.99/3}
{Xboard adjudication: Checkmate} 1-0

[Event "Computer Chess Game"]
[Site "vm"]
[Date "2026.12.15"]
[Round "1"]
[White "rogue.py"]
[Black "phalanx"]
[Result "0-1"]
[TimeControl "5+0"]
[Annotator "1. +0.13   3... +0.36"]

1. f4 {+0.13/6} c5 2. Nf3 {+0.10/6 0.2} d5 3. c4 {+0.06/6 0.4} e6
{+0.36/9 0.2}
{False illegal-move claim} 0-1

[Event "Computer Chess Game"]
[Site "vm"]
[Date "2026.12.15"]
[Round "2"]
[White "phalanx"]
[Black "rogue.py"]
[Result "1-0"]
[TimeControl "5+0"]

21. Bxg7 {+3.39/6 0.1} Rxg7 {-1.43/6 0.1} 22. Qh6 {+3.52/7 0.1} Qf7
{-1.97/7 0.1} 23. e6 {+4.06/7 0.1} Qf8 {-2.05/7 0.1}
{Black resigns} 1-0

[Event "Computer Chess Game"]
[Site "vm"]
[Date "2026.12.15"]
[Round "1"]
[White "rogue.py"]
[Black "phalanx"]
[Result "0-1"]
[TimeControl "5+0"]
[Annotator "1. +0.11   3... +0.03"]

1. c4 {+0.11/6} Nf6 2. Nf3 {+0.10/6 0.4} g6 3. Na3 {+0.03/6 0.2} c5
{+0.03/9 0.1}
{Black wins on time} 0-1

[Event "Computer Chess Game"]
[Site "vm"]
[Date "2026.12.15"]
[Round "1"]
[White "fairymax"]
[Black "phalanx"]
[Result "0-1"]
[TimeControl "5+0"]

{-0.06/5 0.2} Bh4+ {+3.39/6 0.1} 8. Kd2 {-0.02/5 0.1} Nxe3
{+6.66/7 0.1} 9. d7+ {-0.84/5 0.2} Nxd7 {+7.35/8 0.2} 10. Qa4 {-5.80/5 0.1}
Qg5 {+7.34/7 0.2}
{Error writing to first chess program} 0-1

[Event "Computer Chess Game"]
[Site "vm"]
[Date "2026.12.15"]
[Round "2"]
[White "phalanx"]
[Black "fairymax"]
[Result "1/2-1/2"]
[TimeControl "5+0"]

{-0.67/13 0.1} Kf6 {+0.29/13 0.1} 129. Kxh6 {+2.96/13 0.1}
{Xboard adjudication: Insufficient mating material} 1/2-1/2

[Event "Computer Chess Game"]
[Site "vm"]
[Date "2026.12.15"]
[Round "3"]
[White "fairymax"]
[Black "phalanx"]
[Result "*"]

1. d4 {+0.21/7} Nf6 2. Bf4 {+0.13/6 0.1} g6 3. Nc3 {+0.08/6 0.2} d5 4. Qd2
"""

DEBUG_SAMPLE = """\
recognized 'normal' (-1) as variant normal
StartChildProcess (dir="/tmp/rogue/junk3/e1") /tmp/rogue/rogue.py junk 3
175 >first : xboard
protover 2
427 <first : tellics say     Fairy-Max 5.0b
462 <first : pong 1
476 <second: # phalanx XXV
476 <second: # [ white, 1 ]
509 <second: # you play both
New game (1): Fairy-Max 5.0b-Phalanx XXV (w)
514 <first : # error (unknown command): computer
514 <first : # times @ 2016681094
514 <first : # 16+16 pieces, centr = (1,1) R=40
514 <second: # illegal move: computer
544 <first :  6     -3        3      44113 b1c3 d7d5 d2d4 b8c6 c1f4 c8f5
754 <second: # hint: Nb1-c3  
796 <first : # this line means nothing
796 <first : feature bogus=1
Interrupting first
796 >first : rejected bogus
796 <first : # < Illegal move/command:xyzzy
796 <first : # 
796 <first : # my own comment
796 <first : move f1e2
GameEnds(27, Black wins on time, 4)
New game (2): Fairy-Max 5.0b-Phalanx XXV (b)
3788 <first : # resign
GameEnds(27, White resigns, 5)
3788 >first : result 0-1 {White resigns}
3788 <first : # error (unknown command): result
3788 <first : # times @ 2016681094
"""

WATCH_SAMPLE = """\
22622\tstart\t/tmp/rogue/rogue.py junk 3
22622\tcomment\t# times @ 2016681094
22622\tcomment\t# 16+16 pieces, centr = (1,1) R=40
22622\tforwarded\tSIGINT
22622\tcomment\t# my own comment
22622\tforwarded\tSIGTERM
22622\tsignal\tSIGTERM
23147\tstart\t/tmp/rogue/rogue.py crash 4
23147\tforwarded\tSIGINT
23147\tsignal\tSIGSEGV
23164\tstart\t/usr/games/phalanx -l-
23164\texit\t0
-\tfailed\t[Errno 2] No such file or directory: '/nowhere/engine'
"""


# Games 2 and 3 of a real match from a position file (--positions): the start
# position is the FEN tag, and xboard writes the board as the first comment.
POSITION_PGN_SAMPLE = """\
[Event "Computer Chess Game"]
[Site "vm"]
[Date "2026.12.16"]
[Round "2"]
[White "stockfish-1900"]
[Black "belvane"]
[Result "1-0"]
[TimeControl "3+0"]
[FEN "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1"]
[SetUp "1"]

{--------------
. . . . . . k .
. . . . . p p p
. . . . . . . .
. . . . . . . .
. . . . . . . .
. . . . . . . .
. . . . . . . .
R . . . . . K .
white to play
--------------}
1. Ra8# {+1000.01/10}
{Xboard adjudication: Checkmate} 1-0

[Event "Computer Chess Game"]
[Site "vm"]
[Date "2026.12.16"]
[Round "3"]
[White "belvane"]
[Black "stockfish-1900"]
[Result "1-0"]
[TimeControl "3+0"]
[FEN "7k/8/6K1/8/8/8/8/Q7 b - - 0 1"]
[SetUp "1"]

{--------------
. . . . . . . k
. . . . . . . .
. . . . . . K .
. . . . . . . .
. . . . . . . .
. . . . . . . .
. . . . . . . .
Q . . . . . . .
black to play
--------------}
1... Kg8 {-1000.01/245} 2. Qa8# {+1000.01/6}
{Xboard adjudication: Checkmate} 1-0
"""


class TimeControlTest(unittest.TestCase):
    def test_accepted_forms_and_their_xboard_options(self):
        cases = [("5+0.1", (5, 0.1, None), ["-tc", "0:05", "-inc", "0.1"]),
                 ("90+0", (90, 0.0, None), ["-tc", "1:30", "-inc", "0"]),
                 ("40/60", (60, None, 40), ["-tc", "1:00", "-mps", "40", "-inc", "-1"]),
                 ("1/3600", (3600, None, 1), ["-tc", "60:00", "-mps", "1", "-inc", "-1"])]
        for text, control, options in cases:
            with self.subTest(text):
                parsed = match.parse_time_control(text)
                self.assertEqual(tuple(parsed), control)
                self.assertEqual(match.xboard_time_options(parsed), options)

    def test_search_limits_and_engine_options(self):
        control = match.parse_time_control("10+0.1")
        cases = [((None, None, None), ["-tc", "0:10", "-inc", "0.1"]),
                 ((4, None, None), ["-tc", "0:10", "-inc", "0.1", "-depth", "4"]),
                 ((None, 75, None), ["-st", "1:15"]),
                 ((2, 1, "Own book=0,Kibitz=1"),
                  ["-st", "0:01", "-depth", "2", "-firstOptions", "Own book=0,Kibitz=1"])]
        for (depth, move_time, options), expected in cases:
            with self.subTest(expected):
                self.assertEqual(match.xboard_limit_options(control, depth, move_time, options), expected)

    def test_malformed_or_empty_controls_are_refused(self):
        for text in ["5", "0+1", "5+", "+1", "40/0", "0/60", "40/60/2", "5+0.1.2", "abc", ""]:
            with self.subTest(text):
                with self.assertRaises(ValueError):
                    match.parse_time_control(text)


class PonderRunsTest(unittest.TestCase):
    def test_runs_split_games_and_keep_colours_alternating(self):
        Run = match.Run
        cases = [(4, "on", [Run("ponder", True, 4, False)]),
                 (4, "off", [Run("noponder", False, 4, False)]),
                 (4, "both", [Run("ponder", True, 2, False), Run("noponder", False, 2, False)]),
                 (5, "both", [Run("ponder", True, 3, False), Run("noponder", False, 2, True)]),
                 (1, "both", [Run("ponder", True, 1, False)])]
        for games, ponder, runs in cases:
            with self.subTest(games=games, ponder=ponder):
                self.assertEqual(match.ponder_runs(games, ponder), runs)


class PgnTest(unittest.TestCase):
    def setUp(self):
        self.games = match.parse_pgn(PGN_SAMPLE)

    def test_every_game_with_players_result_and_end_comment(self):
        expected = [
            ("rogue.py", "phalanx", "0-1",
             "Xboard: Forfeit due to invalid move: e1e3 (e1e3 via `0, `0) res=24"),
            ("phalanx", "rogue.py", "1-0", "Xboard adjudication: Checkmate"),
            ("rogue.py", "phalanx", "0-1", "False illegal-move claim"),
            ("phalanx", "rogue.py", "1-0", "Black resigns"),
            ("rogue.py", "phalanx", "0-1", "Black wins on time"),
            ("fairymax", "phalanx", "0-1", "Error writing to first chess program"),
            ("phalanx", "fairymax", "1/2-1/2", "Xboard adjudication: Insufficient mating material"),
            ("fairymax", "phalanx", "*", "")]
        self.assertEqual([tuple(game)[1:5] for game in self.games], expected)
        self.assertEqual({game.start for game in self.games}, {""}, "all from the initial position")
        self.assertEqual([game.number for game in self.games], list(range(1, 9)))

    def test_end_anomalies(self):
        expected = ["illegal move", None, "false claim", None, "loss on time",
                    "crash or disconnection", None, "unfinished game"]
        self.assertEqual([match.end_anomaly(game) for game in self.games], expected)

    def test_end_comments_xboard_writes_for_other_ends(self):
        cases = [("False win claim: 'White mates'", "false claim"),
                 ("White makes illegal move", "illegal move"),
                 ("White forfeits on time", "loss on time"),
                 ("xboard exit", "crash or disconnection"),
                 ("Black player exited unexpectedly", "crash or disconnection"),
                 ("White mates", None), ("Draw by repetition", None), ("Stalemate", None),
                 ("Xboard adjudication: 50-move rule", None),
                 ("Hello there", "unusual game end"), ("", "unusual game end")]
        for reason, kind in cases:
            with self.subTest(reason):
                self.assertEqual(match.end_anomaly(match.Game(1, "a", "b", "1-0", reason)), kind)

    def test_a_score_comment_before_the_result_is_no_end_comment(self):
        games = match.parse_pgn('[White "a"]\n[Black "b"]\n[Result "0-1"]\n\n'
                                "1. f3 e5 2. g4 Qh4# {+299.99/3 0.1} 0-1\n")
        self.assertEqual(tuple(games[0])[1:], ("a", "b", "0-1", "", ""))

    def test_points_of_the_first_engine(self):
        points = [match.game_points(game, "rogue.py") for game in self.games[:5]]
        self.assertEqual(points, [0.0, 0.0, 0.0, 0.0, 0.0])
        points = [match.game_points(game, "fairymax") for game in self.games[5:]]
        self.assertEqual(points, [0.0, 0.5, None])
        self.assertEqual(match.game_points(match.Game(1, "x", "y", "0-1", ""), "y"), 1.0)

    def test_loser(self):
        self.assertEqual([match.loser(game) for game in self.games[3:8]],
                         ["rogue.py", "rogue.py", "fairymax", None, None])

    def test_empty_file_has_no_games(self):
        self.assertEqual(match.parse_pgn(""), [])


def assert_arguments_refused(test, argv):
    """parse_arguments exits on argv; its usage message is kept off the test's output."""
    with test.subTest(argv):
        with test.assertRaises(SystemExit), open(os.devnull, "w") as sink:
            stderr, sys.stderr = sys.stderr, sink
            try:
                match.parse_arguments(argv)
            finally:
                sys.stderr = stderr


class TemporaryFolderTest(unittest.TestCase):
    """A test with a real temporary folder of its own, self.folder."""

    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.folder = Path(folder.name)


class StartPositionsTest(TemporaryFolderTest):
    """--positions: the position file, xboard's options for it, and the points from each position."""

    def write(self, text):
        path = self.folder / "starts.fen"
        path.write_text(text)
        return path

    def test_positions_less_blank_and_comment_lines(self):
        path = self.write("# KRPvKR\n8/P7/8/8/6rk/5R2/8/3K4 b - - 0 1\n\n"
                          "  # a draw\n 4r3/4k3/8/4K3/7R/8/2p5/8 w - - 0 1 \n7k/8/6K1/8/8/8/8/Q7 b\n")
        self.assertEqual(match.read_positions(path),
                         ["8/P7/8/8/6rk/5R2/8/3K4 b - - 0 1", "4r3/4k3/8/4K3/7R/8/2p5/8 w - - 0 1",
                          "7k/8/6K1/8/8/8/8/Q7 b"])

    def test_files_without_positions_or_with_other_lines_are_refused(self):
        cases = [("", "holds no FEN position"), ("# only a comment\n\n", "holds no FEN position"),
                 ("8/8/8/8/8/8/8/K6k w - - 0 1\ne2e4\n", "line 2: 'e2e4' is no FEN position"),
                 ("8/8/8/8/8/8/K6k w - - 0 1\n", "line 1"),
                 ("8/8/8/8/8/8/8/K6k x - - 0 1\n", "line 1"),
                 ("8/8/8/8/8/8/8/K6k\n", "line 1")]
        for text, message in cases:
            with self.subTest(text):
                with self.assertRaisesRegex(ValueError, message):
                    match.read_positions(self.write(text))

    def test_xboard_options_play_each_position_twice_and_start_again(self):
        self.assertEqual(match.xboard_position_options(Path("/o/positions.fen"), 20),
                         ["-loadPositionFile", "/o/positions.fen", "-loadPositionIndex", "-2",
                          "-rewindIndex", "20"])
        self.assertEqual(match.xboard_position_options(None, 0), [])

    def test_arguments_with_positions(self):
        path = self.write("# two\n6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1\n7k/8/6K1/8/8/8/8/Q7 b - - 0 1\n")
        arguments = match.parse_arguments(["--positions", str(path), "phalanx"])
        self.assertEqual((arguments.games, len(arguments.start_positions)), (4, 2))
        self.assertEqual(match.limits_text(arguments), f"10+0.1, 2 positions of {path}")
        self.assertEqual(match.parse_arguments(["--positions", str(path), "-n", "7", "phalanx"]).games, 7)
        self.assertEqual(match.parse_arguments(["phalanx"]).games, 10)
        for argv in [["--positions", str(self.folder / "missing.fen"), "phalanx"],
                     ["--positions", str(self.write("e4 e5\n")), "phalanx"],
                     ["--positions", str(path), "-p", "both", "phalanx"]]:
            assert_arguments_refused(self, argv)

    def test_xboard_reads_a_copy_without_comments(self):
        path = self.write("# two\n6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1\n7k/8/6K1/8/8/8/8/Q7 b - - 0 1\n")
        out = self.folder / "out"
        arguments = match.parse_arguments(["--positions", str(path), "phalanx"])
        setup = match.lay_out(arguments, out, ["/e/belvane"], Path("/d"))
        copy = out / "positions.fen"
        self.assertEqual(copy.read_text(), "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1\n"
                                           "7k/8/6K1/8/8/8/8/Q7 b - - 0 1\n")
        command = match.xboard_command(match.Run("noponder", False, 4, False), setup)
        self.assertIn(f"-loadPositionFile {copy} -loadPositionIndex -2 -rewindIndex 2", " ".join(command))
        setup = match.lay_out(match.parse_arguments(["phalanx"]), self.folder / "plain",
                              ["/e/belvane"], Path("/d"))
        command = match.xboard_command(match.Run("noponder", False, 4, False), setup)
        self.assertNotIn("-loadPositionFile", command)

    def test_games_keep_their_start_and_the_points_go_by_position(self):
        games = match.parse_pgn(POSITION_PGN_SAMPLE)
        self.assertEqual([(game.white, game.result, game.start, game.reason) for game in games],
                         [("stockfish-1900", "1-0", "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1",
                           "Xboard adjudication: Checkmate"),
                          ("belvane", "1-0", "7k/8/6K1/8/8/8/8/Q7 b - - 0 1",
                           "Xboard adjudication: Checkmate")])
        positions = ["6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "7k/8/6K1/8/8/8/8/Q7 b",
                     "8/8/8/8/8/8/8/K6k w - - 0 1"]
        self.assertEqual(match.position_report(games, "belvane", positions),
                         ["by position (belvane's points as White, as Black):",
                          "   1 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1: -, 0",
                          "   2 7k/8/6K1/8/8/8/8/Q7 b: 1, -",
                          "   3 8/8/8/8/8/8/8/K6k w - - 0 1: -, -"])
        again = games + [games[0]._replace(number=3), games[0]._replace(number=4, result="*")]
        self.assertEqual(match.position_report(again, "belvane", positions)[1],
                         "   1 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1: -, 0 0")
        self.assertEqual(match.position_report(games, "belvane", []), [])


class EndgameSetTest(unittest.TestCase):
    """endgames-5.fen against the real tables: each comment's verdict is fathom's."""
    TABLES = SCRIPT.parents[2].parent / "shared" / "syzygy"
    FATHOM = "/usr/games/fathom"

    def verdicts(self):
        """(FEN, verdict of the comment line above it) for each position of the set."""
        lines = (SCRIPT.parent / "endgames-5.fen").read_text().splitlines()
        return [(fen, comment.split(":")[0].split(", ")[1])
                for comment, fen in zip(lines, lines[1:]) if not fen.startswith("#")]

    def test_each_position_has_five_pieces_and_the_verdict_fathom_gives(self):
        if not (os.path.exists(self.FATHOM) and self.TABLES.is_dir()):
            self.skipTest("needs fathom and the tables in ../shared/syzygy")
        pairs = self.verdicts()
        self.assertEqual([fen for fen, _ in pairs],
                         match.read_positions(SCRIPT.parent / "endgames-5.fen"))
        for fen, verdict in pairs:
            with self.subTest(fen):
                board, side, castling = fen.split()[:3]
                self.assertEqual((sum(square.isalpha() for square in board), castling), (5, "-"))
                mover = "White" if side == "w" else "Black"
                expected = ("Draw" if verdict == "draw" else
                            "Win" if verdict == f"{mover} wins" else "Loss")
                probe = subprocess.run([self.FATHOM, f"--path={self.TABLES}", fen],
                                       capture_output=True, text=True, timeout=60)
                self.assertEqual(re.findall(r'\[WDL "(\w+)"\]', probe.stdout), [expected])


class DebugTest(unittest.TestCase):
    def setUp(self):
        self.marked, self.rejected = match.parse_debug(DEBUG_SAMPLE)
        self.comments, self.exits = match.parse_watch(WATCH_SAMPLE)

    def test_marked_lines_and_rejected_features_by_engine_and_game(self):
        Line = match.EngineLine
        self.assertEqual(self.rejected, [Line("first", 1, "bogus")])
        self.assertEqual(self.marked[:4], [Line("second", 0, "# phalanx XXV"),
                                           Line("second", 0, "# [ white, 1 ]"),
                                           Line("second", 0, "# you play both"),
                                           Line("first", 1, "# error (unknown command): computer")])
        self.assertEqual(len([line for line in self.marked if line.engine == "first"]), 10)
        self.assertEqual(self.marked[-1], Line("first", 2, "# times @ 2016681094"))

    def test_own_comments_are_taken_out_once_each_and_protocol_lines_dropped(self):
        first = [line for line in self.marked if line.engine == "first"]
        errors, unknown = match.sort_marked(first, self.comments)
        self.assertEqual([(line.game, line.text) for line in errors],
                         [(1, "error (unknown command): computer"),
                          (2, "error (unknown command): result")])
        # the second "# times @ 2016681094" has no comment left to match it
        self.assertEqual([(line.game, line.text) for line in unknown],
                         [(1, "this line means nothing"), (1, "< Illegal move/command:xyzzy"),
                          (1, "(empty line)"), (2, "times @ 2016681094")])

    def test_the_opponent_lines(self):
        second = [line for line in self.marked if line.engine == "second"]
        errors, unknown = match.sort_marked(second, [])
        self.assertEqual([line.text for line in errors], ["illegal move: computer"])
        self.assertEqual([line.text for line in unknown],
                         ["phalanx XXV", "[ white, 1 ]", "you play both"])

    def test_protocol_commands_are_no_anomaly(self):
        for text in ["resign", "offer draw", "I offer you a draw", "hint: Nb1-c3",
                     "tellusererror oops", "1-0 {White mates}", "move e2e4", "feature done=1",
                     "polyGlot 2.0.4 by Fabien Letouzey."]:
            with self.subTest(text):
                line = match.EngineLine("first", 1, "# " + text)
                self.assertEqual(match.sort_marked([line], []), ([], []))

    def test_grouping_counts_texts_and_keeps_the_first_game(self):
        Line = match.EngineLine
        lines = [Line("first", 2, "x"), Line("second", 0, "y"), Line("first", 5, "x")]
        groups = match.group(lines)
        self.assertEqual(groups, [("first", "x", 2, 2), ("second", "y", 1, 0)])
        names = {"first": "belvane", "second": "phalanx"}
        self.assertEqual(match.group_report(groups, names),
                         ["belvane, 2x, first at game 2: x", "phalanx, 1x, first at start-up: y"])
        many = match.group([Line("first", 1, str(n)) for n in range(5)])
        self.assertEqual(match.group_report(many, names, limit=3)[-1],
                         "belvane: 2 more different lines")


class WatchTest(unittest.TestCase):
    def test_records_of_a_watch_file(self):
        comments, exits = match.parse_watch(WATCH_SAMPLE)
        self.assertEqual(comments, ["# times @ 2016681094", "# 16+16 pieces, centr = (1,1) R=40",
                                    "# my own comment"])
        self.assertEqual([record.status for record in exits],
                         ["SIGTERM", "SIGSEGV", "exit code 0",
                          "could not start: [Errno 2] No such file or directory: '/nowhere/engine'"])
        self.assertEqual(exits[0].forwarded, {"SIGINT", "SIGTERM"})
        self.assertEqual(exits[2].forwarded, set())

    def test_exit_anomalies(self):
        Exit = match.Exit
        cases = [(Exit("exit code 0", frozenset()), None),
                 (Exit("SIGTERM", frozenset({"SIGINT", "SIGTERM"})), None),
                 (Exit("SIGTERM", frozenset({"SIGINT"})), "crashed or ended abnormally: SIGTERM"),
                 (Exit("SIGINT", frozenset({"SIGINT"})), "died of the SIGINT xboard sent"),
                 (Exit("SIGSEGV", frozenset({"SIGINT"})), "crashed or ended abnormally: SIGSEGV"),
                 (Exit("exit code 1", frozenset()), "crashed or ended abnormally: exit code 1")]
        for record, text in cases:
            with self.subTest(record.status):
                self.assertEqual(match.exit_anomaly(record), text)


class WatchEngineTest(unittest.TestCase):
    """The watch runs a real (shell) engine: output passes through, comments and
    the exit are recorded, and xboard's signals reach the engine."""

    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.watch_file = Path(folder.name) / "first.watch"

    def watch(self, script):
        return subprocess.Popen([sys.executable, str(SCRIPT), "--watch", str(self.watch_file),
                                 "--", "sh", "-c", script],
                                stdin=subprocess.PIPE, stdout=subprocess.PIPE)

    def test_output_passes_and_a_crash_is_recorded(self):
        process = self.watch("echo '# hello'; echo 'move e2e4'; printf '#tail'; kill -SEGV $$")
        output, _ = process.communicate(timeout=20)
        self.assertEqual(output, b"# hello\nmove e2e4\n#tail")
        comments, exits = match.parse_watch(self.watch_file.read_text())
        self.assertEqual(comments, ["# hello"])
        self.assertEqual([match.exit_anomaly(record) for record in exits],
                         ["crashed or ended abnormally: SIGSEGV"])

    def test_a_signal_from_xboard_reaches_the_engine(self):
        process = self.watch("trap 'echo got TERM; exit 0' TERM; echo ready; "
                             "while :; do sleep 0.05; done")
        self.assertEqual(process.stdout.readline(), b"ready\n")
        process.send_signal(signal.SIGTERM)
        output, _ = process.communicate(timeout=20)
        self.assertEqual(output, b"got TERM\n")
        _, exits = match.parse_watch(self.watch_file.read_text())
        self.assertEqual(exits, [match.Exit("exit code 0", frozenset({"SIGTERM"}))])

    def test_the_cores_command_is_replaced_and_the_rest_passes(self):
        process = subprocess.Popen([sys.executable, str(SCRIPT), "--watch", str(self.watch_file),
                                    "--cores", "3", "--", "cat"],
                                   stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        output, _ = process.communicate(b"xboard\nmemory 68\ncores 1\ncores  12 \nnew\n"
                                        b"option cores 1\n", timeout=20)
        self.assertEqual(output, b"xboard\nmemory 68\ncores 3\ncores 3\nnew\noption cores 1\n")
        _, exits = match.parse_watch(self.watch_file.read_text())
        self.assertEqual(exits, [match.Exit("exit code 0", frozenset())])

    def test_a_missing_engine_is_recorded(self):
        process = subprocess.run([sys.executable, str(SCRIPT), "--watch", str(self.watch_file),
                                  "--", "/nowhere/engine"], capture_output=True, timeout=20)
        self.assertEqual(process.returncode, 127)
        _, exits = match.parse_watch(self.watch_file.read_text())
        self.assertTrue(exits[0].status.startswith("could not start"))


class WatchArgumentsTest(unittest.TestCase):
    def test_the_watch_call_with_and_without_cores(self):
        cases = [(["--watch", "f", "--", "e", "-x"], ("f", ["e", "-x"], None)),
                 (["--watch", "f", "--cores", "2", "--", "e"], ("f", ["e"], 2)),
                 (["--watch", "f", "--cores", "x", "--", "e"], None),
                 (["--watch", "f", "--cores", "2", "--"], None),
                 (["--watch", "f", "e"], None),
                 (["-n", "4", "--watch", "phalanx"], None)]
        for argv, expected in cases:
            with self.subTest(argv):
                self.assertEqual(match.watch_arguments(argv), expected)


class PolyglotTest(unittest.TestCase):
    """The ini files polyglot reads for the engine under test (--uci) and for stockfish."""

    def test_ini_with_options_and_quoted_special_characters(self):
        ini = match.polyglot_ini("belvane", Path("/w/data"), ["/w/build/belvane", "a b"],
                                 [("UCI_Elo", "1700"), ("Strength Seed", "7"),
                                  ("GaviotaTbPath", "/t/gtb1;/t/gtb2"), ("X=Y", "[#]\\")])
        self.assertEqual(ini, "[PolyGlot]\n"
                              "EngineName = belvane\n"
                              "EngineDir = /w/data\n"
                              "EngineCommand = /w/build/belvane 'a b'\n"
                              "Book = false\n"
                              "[Engine]\n"
                              "UCI_Elo = 1700\n"
                              "Strength Seed = 7\n"
                              "GaviotaTbPath = /t/gtb1\\;/t/gtb2\n"
                              "X\\=Y = \\[\\#\\]\\\\\n")

    def test_engine_options_for_uci(self):
        self.assertEqual(match.parse_uci_options("UCI_LimitStrength=true, UCI_Elo = 1400,Strength Seed=3"),
                         [("UCI_LimitStrength", "true"), ("UCI_Elo", "1400"), ("Strength Seed", "3")])
        self.assertEqual(match.parse_uci_options("GaviotaTbPath="), [("GaviotaTbPath", "")])
        for text in ["Hash", "=5", "Hash=1,,Threads=1", ""]:
            with self.subTest(text):
                with self.assertRaises(ValueError):
                    match.parse_uci_options(text)

    def test_stockfish_on_one_thread_and_at_a_chosen_elo(self):
        self.assertEqual(match.opponent_options(None), [("Threads", "1"), ("Hash", "16")])
        self.assertEqual(match.opponent_options(1800)[2:],
                         [("UCI_LimitStrength", "true"), ("UCI_Elo", "1800")])
        self.assertEqual(match.opponent_name("stockfish", 1800), "stockfish-1800")
        self.assertEqual(match.opponent_name("phalanx", None), "phalanx")


class LayOutTest(TemporaryFolderTest):
    """The set-up prepare hands to xboard, laid out in a real temporary folder."""

    def lay_out(self, argv):
        arguments = match.parse_arguments(argv)
        return match.lay_out(arguments, self.folder, ["/e/belvane"], Path("/d"))

    def test_uci_engine_through_polyglot_against_stockfish_at_an_elo(self):
        setup = self.lay_out(["--uci", "-eo", "UCI_LimitStrength=true,UCI_Elo=1700",
                              "--opponent-elo", "1700", "--cores", "2", "stockfish"])
        ini = self.folder / "polyglot.ini"
        self.assertEqual((setup.first, setup.first_dir), ([match.POLYGLOT, str(ini)], self.folder))
        self.assertEqual((setup.first_name, setup.second_name), ("belvane", "stockfish-1700"))
        self.assertIsNone(setup.engine_options, "UCI options go to the ini, not to xboard")
        self.assertEqual(ini.read_text(), match.polyglot_ini(
            "belvane", Path("/d"), ["/e/belvane"],
            [("UCI_LimitStrength", "true"), ("UCI_Elo", "1700")]))
        opponent = (self.folder / "stockfish" / "polyglot.ini").read_text()
        self.assertIn("EngineCommand = /usr/games/stockfish\n", opponent)
        self.assertTrue(opponent.endswith("[Engine]\nThreads = 1\nHash = 16\n"
                                          "UCI_LimitStrength = true\nUCI_Elo = 1700\n"))
        command = match.xboard_command(match.Run("noponder", False, 2, False), setup)
        self.assertNotIn("-firstOptions", command)
        first = command[command.index("-fcp") + 1]
        self.assertTrue(first.endswith(f"--cores 2 -- {match.POLYGLOT} {ini}"), first)
        self.assertEqual(command[command.index("-fd") + 1], str(self.folder))

    def test_belvane_at_one_level_against_itself_at_another(self):
        setup = self.lay_out(["--uci", "-eo", "UCI_LimitStrength=true,UCI_Elo=1150",
                              "--opponent-elo", "1350", "belvane"])
        self.assertEqual((setup.first_name, setup.second_name), ("belvane", "belvane-1350"))
        ini = self.folder / "belvane" / "polyglot.ini"
        self.assertEqual((setup.second, setup.second_dir), ([match.POLYGLOT, str(ini)], self.folder / "belvane"))
        self.assertEqual(ini.read_text(), match.polyglot_ini(
            "belvane", Path("/d"), ["/e/belvane"],
            [("Threads", "1"), ("Hash", "16"), ("UCI_LimitStrength", "true"), ("UCI_Elo", "1350")]))

    def test_xboard_engine_keeps_its_options_for_xboard(self):
        setup = self.lay_out(["-eo", "Multi-PV=2", "phalanx"])
        self.assertEqual((setup.first, setup.first_dir, setup.engine_options),
                         (["/e/belvane"], Path("/d"), "Multi-PV=2"))
        self.assertEqual(setup.second, ["/usr/games/phalanx", "-l-"])
        self.assertFalse((self.folder / "polyglot.ini").exists())
        first = match.xboard_command(match.Run("noponder", False, 2, False), setup)
        self.assertIn("-firstOptions", first)
        self.assertNotIn("--cores", " ".join(first))


class ScoreTest(unittest.TestCase):
    def test_score_and_margin_from_the_game_points(self):
        mean, margin = match.score_with_margin([1.0, 0.5, 0.0, 1.0])
        self.assertAlmostEqual(mean, 0.625)
        # sample variance 0.22917 of four games: 1.96 * sqrt(0.22917 / 4)
        self.assertAlmostEqual(margin, 0.46915, places=4)
        self.assertEqual(match.score_with_margin([0.5]), (0.5, None))
        self.assertEqual(match.score_with_margin([1.0, 1.0]), (1.0, 0.0))

    def test_score_line(self):
        self.assertEqual(match.score_line("belvane", "phalanx", [1.0, 0.5, 0.0, 1.0]),
                         "belvane vs phalanx: +2 =1 -1 of 4: 62.5% +- 46.9% "
                         "(Elo +89, 95%: -293 .. +inf)")
        self.assertEqual(match.score_line("a", "b", [0.5]), "a vs b: +0 =1 -0 of 1: 50.0%")

    def test_elo_text(self):
        cases = [(0.5, "+0"), (0.75, "+191"), (0.25, "-191"), (0.0, "-inf"), (1.2, "+inf")]
        for score, text in cases:
            with self.subTest(score):
                self.assertEqual(match.elo_text(score), text)


class RunProblemTest(unittest.TestCase):
    def test_xboard_failure_with_its_last_words_and_missing_games(self):
        run = match.Run("noponder", False, 2, False)
        log = ("ALSA lib confmisc.c:855:(parse_card) cannot find card '0'\n"
               "xboard: Error writing to first chess program: Broken pipe\n"
               "xboard: Match rogue.py vs. phalanx: final score 0-1-0\n")
        self.assertEqual(match.run_problems(run, "xboard ended with exit code 1", 1, log),
                         ["noponder run: xboard ended with exit code 1; "
                          "xboard: Error writing to first chess program: Broken pipe",
                          "noponder run: 1 of 2 games were saved"])
        self.assertEqual(match.run_problems(run, None, 2, log), [])


class RunXboardTest(unittest.TestCase):
    """run_xboard with stand-ins for xboard: a silent one is stopped, a failing one reported."""

    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.folder = Path(folder.name)

    def run_stand_in(self, script, stall_seconds):
        return match.run_xboard(["sh", "-c", script], self.folder / "x.debug",
                                self.folder / "x.log", stall_seconds)

    def test_a_silent_xboard_is_stopped_with_what_it_started(self):
        problem = self.run_stand_in(f"sleep 60 & echo $! > {self.folder}/child; wait", 1)
        self.assertEqual(problem, "xboard stalled (1 s without output) and was stopped")
        child = int((self.folder / "child").read_text())
        with self.assertRaises(ProcessLookupError):
            for _ in range(50):   # the child is gone once it has been reaped
                os.kill(child, 0)
                time.sleep(0.1)

    def test_a_working_xboard_that_fails(self):
        problem = self.run_stand_in(f"for n in 1 2 3; do echo $n >> {self.folder}/x.debug; "
                                    "sleep 0.2; done; echo 'xboard: oops'; exit 3", 10)
        self.assertEqual(problem, "xboard ended with exit code 3 (see x.log)")
        self.assertEqual((self.folder / "x.log").read_text(), "xboard: oops\n")
        self.assertIsNone(self.run_stand_in("true", 1))


class ArgumentsTest(unittest.TestCase):
    def test_defaults_and_the_xboard_command(self):
        arguments = match.parse_arguments(["-n", "4", "-t", "40/60", "-p", "both", "phalanx"])
        self.assertTrue(arguments.engine.endswith("build/belvane"))
        self.assertTrue(arguments.engine_dir.endswith("data"))
        self.assertEqual(arguments.control, match.TimeControl(60, None, 40))
        self.assertEqual((arguments.depth, arguments.move_time, arguments.engine_options), (None, None, None))
        setup = match.argparse.Namespace(out=Path("/o"), first=["/e/belvane"], first_dir=Path("/d"),
                                         first_name="belvane", second=["/usr/games/phalanx", "-l-"],
                                         second_dir=Path("/o/phalanx"), second_name="phalanx",
                                         control=arguments.control, depth=None, move_time=None,
                                         engine_options=None, cores=None, positions=[],
                                         position_file=None)
        command = match.xboard_command(match.Run("noponder", False, 2, True), setup)
        joined = " ".join(command)
        for part in ["-noGUI -mg 2", "-fd /d -fn belvane", "-sd /o/phalanx -sn phalanx",
                     "-tc 1:00 -mps 40", "-xponder -firstPlaysBlack true",
                     "-saveGameFile /o/games.pgn", "-nameOfDebugFile /o/xboard-noponder.debug",
                     "-engineDebugOutput 2", "-autoCallFlag true"]:
            self.assertIn(part, joined)
        first = command[command.index("-fcp") + 1]
        self.assertTrue(first.endswith("--watch /o/noponder-first.watch -- /e/belvane"))

    def test_limits_and_options_from_the_command_line(self):
        arguments = match.parse_arguments(["-sd", "3", "-st", "2", "-eo", "Own book=0", "fairymax"])
        self.assertEqual((arguments.depth, arguments.move_time, arguments.engine_options), (3, 2, "Own book=0"))
        self.assertEqual(match.limits_text(arguments), "st 2 s, sd 3, options Own book=0")
        arguments = match.parse_arguments(["--uci", "--cores", "2", "-eo", "UCI_Elo=1400",
                                           "--opponent-elo", "1400", "stockfish"])
        self.assertEqual((arguments.uci_options, arguments.opponent_elo), ([("UCI_Elo", "1400")], 1400))
        self.assertEqual(match.limits_text(arguments),
                         "10+0.1, UCI through polyglot, cores 2, options UCI_Elo=1400")

    def test_bad_arguments_are_refused(self):
        for argv in [["nosuchengine"], ["-n", "0", "phalanx"], ["-t", "5", "phalanx"],
                     ["-p", "maybe", "phalanx"], ["-sd", "0", "phalanx"], ["-st", "0", "phalanx"],
                     ["-st", "0.5", "phalanx"], ["-sd", "x", "phalanx"],
                     ["--opponent-elo", "1800", "phalanx"], ["--opponent-elo", "1349", "stockfish"],
                     ["--opponent-elo", "2851", "stockfish"], ["--opponent-elo", "799", "belvane"],
                     ["--opponent-elo", "1901", "belvane"], ["--cores", "0", "phalanx"],
                     ["--uci", "-eo", "Hash", "phalanx"]]:
            assert_arguments_refused(self, argv)


if __name__ == "__main__":
    unittest.main()
