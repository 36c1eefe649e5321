"""Chess960 start positions by their standard numbers (0-959, 518 being the
start of standard chess), and the FEN text of a start for each side."""

KNIGHT_PLACES = [(0, 1), (0, 2), (0, 3), (0, 4), (1, 2), (1, 3), (1, 4), (2, 3), (2, 4), (3, 4)]


def back_rank(number):
    """The back rank of start number, White's letters from the a-file to the h-file."""
    if not 0 <= number <= 959:
        raise ValueError(f"no Chess960 start numbered {number}")
    rank = [None] * 8
    number, light = divmod(number, 4)
    rank[2 * light + 1] = "B"
    number, dark = divmod(number, 4)
    rank[2 * dark] = "B"
    number, queen = divmod(number, 6)
    empty = [file for file in range(8) if rank[file] is None]
    rank[empty[queen]] = "Q"
    empty = [file for file in range(8) if rank[file] is None]
    for place in KNIGHT_PLACES[number]:
        rank[empty[place]] = "N"
    for file, piece in zip([file for file in range(8) if rank[file] is None], "RKR"):
        rank[file] = piece
    return "".join(rank)


def castling_field(white_rank, black_rank, shredder):
    """KQkq (X-FEN: at the start each rook is the outermost on its side), or the rooks' files."""
    if not shredder:
        return "KQkq"
    files = ""
    for rank, lower in ((white_rank, False), (black_rank, True)):
        rooks = [file for file, piece in enumerate(rank) if piece == "R"]
        letters = "".join("abcdefgh"[file] for file in reversed(rooks))
        files += letters if lower else letters.upper()
    return files


def start_fen(white, black=None, shredder=False):
    """The FEN of the start with White's back rank numbered white and Black's numbered
    black (the same by default; a different one is double Fischer Random)."""
    white_rank = back_rank(white)
    black_rank = back_rank(white if black is None else black)
    placement = f"{black_rank.lower()}/pppppppp/8/8/8/8/PPPPPPPP/{white_rank}"
    return f"{placement} w {castling_field(white_rank, black_rank, shredder)} - 0 1"
