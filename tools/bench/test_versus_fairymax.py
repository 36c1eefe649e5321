"""Tests of versus-fairymax's position set-up and output parsing (no engine runs). Run:
    python3 -m unittest discover -s tools/bench -p 'test_*.py'
"""

import importlib.machinery
import importlib.util
import unittest
from pathlib import Path

SCRIPT = Path(__file__).resolve().parent / "versus-fairymax"
loader = importlib.machinery.SourceFileLoader("versus_fairymax", str(SCRIPT))
module_spec = importlib.util.spec_from_loader("versus_fairymax", loader)
versus = importlib.util.module_from_spec(module_spec)
loader.exec_module(versus)


class EditCommandsTest(unittest.TestCase):
    CASES = [
        # White to move: the board goes straight into edit mode.
        ("8/8/4k3/8/2K5/8/3P4/8 w - - 0 1",
         ["new", "force", "edit", "#", "Kc4", "Pd2", "c", "Ke6", "."]),
        # Black to move: a2a3 hands the move over before the board is replaced.
        ("8/8/8/8/8/6k1/4q3/7K b - - 0 1",
         ["new", "force", "a2a3", "edit", "#", "Kh1", "c", "Kg3", "Qe2", "."]),
        # Runs of empty squares and pieces on the edge files.
        ("r6r/8/8/8/8/8/8/R3K2k w Q - 0 1",
         ["new", "force", "edit", "#", "Ra1", "Ke1", "c", "Ra8", "Rh8", "Kh1", "."]),
    ]

    def test_cases(self):
        for fen, expected in self.CASES:
            with self.subTest(fen=fen):
                self.assertEqual(versus.edit_commands(fen), expected)


class ParsingTest(unittest.TestCase):
    def test_last_thinking_line_wins(self):
        lines = ["feature done=1\n",
                 " 7     35     12      48211 e2e4 e7e5\n",
                 " 8     31    104     512907 d2d4 d7d5 c2c4\n",
                 "Hint: d7d5\n"]
        self.assertEqual(versus.last_thinking(lines), (104, 512907))

    def test_no_thinking_line(self):
        self.assertIsNone(versus.last_thinking(["feature done=1\n", "Illegal move: x\n"]))

    def test_bench_line(self):
        found = versus.BENCH_LINE.match(" 7      123456 nodes     812 ms  score     31  best e2e4")
        self.assertEqual((found[1], found[2], found[3]), ("7", "123456", "812"))
        self.assertIsNone(versus.BENCH_LINE.match("depth 10, 30 positions, 9000 ms (processor time 8900 ms)"))


if __name__ == "__main__":
    unittest.main()
