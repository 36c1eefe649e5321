"""The engines the Chess960 tools drive: Belvane through its xboard dialect, and an
oracle (stockfish) through UCI with UCI_Chess960 on."""

import subprocess
import tempfile


class Engine:
    def __init__(self, command):
        self.folder = tempfile.TemporaryDirectory()
        self.process = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True,
                                        bufsize=1, cwd=self.folder.name)

    def send(self, line):
        self.process.stdin.write(line + "\n")
        self.process.stdin.flush()

    def read_until(self, starts):
        while True:
            line = self.process.stdout.readline()
            if not line:
                raise RuntimeError("the engine ended its output")
            if "Illegal position" in line:
                raise RuntimeError("the engine refused the position")
            if line.startswith(starts):
                return line.strip()

    def close(self):
        self.send("quit")
        self.process.wait(timeout=10)
        self.folder.cleanup()


class Belvane(Engine):
    def __init__(self, path):
        super().__init__([path])
        self.send("xboard")
        self.send("protover 2")
        self.read_until("feature done=1")
        self.send("variant fischerandom")

    def perft(self, fen, depth):
        self.send("setboard " + fen)
        self.send(f"perft {depth}")
        return int(self.read_until(f"perft {depth} = ").split()[3])


class Oracle(Engine):
    def __init__(self, path):
        super().__init__([path])
        self.send("uci")
        self.read_until("uciok")
        self.send("setoption name UCI_Chess960 value true")

    def set_position(self, fen, moves=()):
        self.send("position fen " + fen + (" moves " + " ".join(moves) if moves else ""))

    def perft(self, fen, depth):
        self.set_position(fen)
        self.send(f"go perft {depth}")
        return int(self.read_until("Nodes searched:").split()[2])

    def legal_moves(self, fen, moves=()):
        """The legal moves after moves from fen, from the count of each at depth 1."""
        self.set_position(fen, moves)
        self.send("go perft 1")
        found = []
        while True:
            line = self.process.stdout.readline().strip()
            if line.startswith("Nodes searched:"):
                return found
            if line.endswith(": 1"):
                found.append(line.split(":")[0])

    def fen(self, fen, moves=()):
        """The FEN after moves from fen, as the oracle writes it."""
        self.set_position(fen, moves)
        self.send("d")
        return self.read_until("Fen:").split(":", 1)[1].strip()
