"""The stage's verdict on the tools' output, from sample lines (no tool or engine is started)."""
import tempfile
import unittest
from pathlib import Path

import matches


def verdict(lines, games, extra=""):
    with tempfile.TemporaryDirectory() as out:
        run = matches.Run("sample", [], Path(out), games)
        run.text = "\n".join(lines) + "\n"
        run.check_games()
        run.check_warnings(extra)
        return run.faults


class GameEnds(unittest.TestCase):
    def test_mates_resignations_and_draws_are_clean(self):
        lines = ["Started game 1 of 4 (Belvane vs Fairy-Max)",
                 "Finished game 1 (Belvane vs Fairy-Max): 1-0 {White mates}",
                 "Finished game 2 (Fairy-Max vs Belvane): 1-0 {Black resigns}",
                 "Finished game 3 (Belvane-A vs Belvane-B): 1/2-1/2 {Draw by 3-fold repetition}",
                 "Finished game 4 (Belvane-B vs Belvane-A): 1/2-1/2 {Draw by fifty moves rule}"]
        self.assertEqual(verdict(lines, 4), [])

    def test_belvanes_faults_fail_and_the_opponents_do_not(self):
        cases = [("0-1 {White's connection stalls}", True), ("1-0 {Black loses on time}", False),
                 ("0-1 {White disconnects}", True), ("1-0 {Black makes an illegal move: e7e5}", False),
                 ("1/2-1/2 {something else}", True)]
        for ending, fails in cases:
            with self.subTest(ending=ending):
                faults = verdict([f"Finished game 1 (Belvane vs Fairy-Max): {ending}"], 1)
                self.assertEqual(bool(faults), fails)

    def test_games_that_never_finish_fail(self):
        faults = verdict(["Finished game 1 (Belvane-A vs Belvane-B): 1-0 {White mates}"], 2)
        self.assertEqual(faults, ["1 of 2 games finished"])


class Warnings(unittest.TestCase):
    def test_a_warning_about_belvane_fails_in_the_output_or_the_log(self):
        line = "Warning; No info line available to extract score from engine Belvane-A"
        self.assertEqual(len(verdict([line], 0)), 1)
        self.assertEqual(len(verdict([], 0, extra=line)), 1)

    def test_warnings_about_other_things_do_not(self):
        self.assertEqual(verdict(["Warning: No opening book specified!"], 0), [])


if __name__ == "__main__":
    unittest.main()
