import unittest

import chess960


class StartPositions(unittest.TestCase):
    def test_known_numbers(self):
        self.assertEqual(chess960.back_rank(0), "BBQNNRKR")
        self.assertEqual(chess960.back_rank(518), "RNBQKBNR")
        self.assertEqual(chess960.back_rank(959), "RKRNNQBB")

    def test_every_start_is_a_legal_chess960_rank(self):
        ranks = {chess960.back_rank(number) for number in range(960)}
        self.assertEqual(len(ranks), 960)
        for rank in ranks:
            self.assertEqual(sorted(rank), sorted("RNBQKBNR"))
            bishops = [file for file, piece in enumerate(rank) if piece == "B"]
            self.assertNotEqual(bishops[0] % 2, bishops[1] % 2)
            rooks = [file for file, piece in enumerate(rank) if piece == "R"]
            self.assertLess(rooks[0], rank.index("K"))
            self.assertLess(rank.index("K"), rooks[1])

    def test_fen_in_both_castling_forms(self):
        self.assertEqual(chess960.start_fen(518), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1")
        self.assertEqual(chess960.start_fen(518, shredder=True),
                         "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w HAha - 0 1")
        self.assertEqual(chess960.start_fen(0, 959, shredder=True),
                         "rkrnnqbb/pppppppp/8/8/8/8/PPPPPPPP/BBQNNRKR w HFca - 0 1")


if __name__ == "__main__":
    unittest.main()
