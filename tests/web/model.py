"""An independent model of a game of dots and boxes on 6 by 6 dots, kept by
the browser tests beside the page to check it move by move. Like the model
of the C++ tests, it numbers the sides by walking the dots as the window's
bands do and finds a square's sides by its corners; it shares no code with
the page.

And where the board stands on the client area, in pixels at 96 dots per
inch, as a player measures it on the screen."""

import random


def _sides_of_squares():
    def dot(row, column):
        return row * 6 + column

    side_of = {}
    number = 1
    for row in range(6):
        for column in range(5):
            side_of[(dot(row, column), dot(row, column + 1))] = number
            number += 1
        if row < 5:
            for column in range(6):
                side_of[(dot(row, column), dot(row + 1, column))] = number
                number += 1
    squares = {}
    k = 1
    for row in range(5):
        for column in range(5):
            tl, tr = dot(row, column), dot(row, column + 1)
            bl, br = dot(row + 1, column), dot(row + 1, column + 1)
            squares[k] = (side_of[(tl, tr)], side_of[(tl, bl)], side_of[(tr, br)], side_of[(bl, br)])
            k += 1
    return squares


SIDES_OF_SQUARE = _sides_of_squares()
RED, GREEN = 'RED', 'GREEN'


class Model:
    def __init__(self):
        self.side = {s: None for s in range(1, 61)}
        self.square = {k: None for k in range(1, 26)}
        self.score = {RED: 0, GREEN: 0}
        self.to_move = RED

    def over(self):
        return self.score[RED] + self.score[GREEN] == 25

    def play(self, s):
        """Returns the squares the move filled, or None where it was refused."""
        if self.side[s] or self.over():
            return None
        mover = self.to_move
        self.side[s] = mover
        filled = []
        for k, sides in SIDES_OF_SQUARE.items():
            if not self.square[k] and all(self.side[x] for x in sides):
                self.square[k] = mover
                self.score[mover] += 1
                filled.append(k)
        if not filled:
            self.to_move = GREEN if mover == RED else RED
        return filled

    def winner(self):
        return RED if self.score[RED] > self.score[GREEN] else GREEN


def shuffled_sides(seed):
    order = list(range(1, 61))
    random.Random(seed).shuffle(order)
    return order


def find_game(wanted):
    """The first seeded order of moves whose finished game satisfies wanted."""
    for seed in range(1, 10000):
        order = shuffled_sides(seed)
        model = Model()
        for s in order:
            model.play(s)
        if wanted(model):
            return order
    return None


# Pixels: (x, y, width, height) on the client area.
def dot(d):
    row, column = (d - 1) // 6, (d - 1) % 6
    return (184 + 40 * column, 64 + 40 * row, 12, 12)


def side(s):
    band, offset = (s - 1) // 11, (s - 1) % 11
    if offset < 5:
        return (195 + 40 * offset, 65 + 40 * band, 29, 9)
    return (185 + 40 * (offset - 5), 75 + 40 * band, 9, 29)


def square(k):
    row, column = (k - 1) // 5, (k - 1) % 5
    return (198 + 40 * column, 78 + 40 * row, 23, 23)


def centre(rect):
    x, y, w, h = rect
    return (x + w / 2, y + h / 2)


CLIENT_AREA = (0, 0, 418, 346)
LABELS = {
    'lblTitle': (5, 8, 409, 49),
    'lblPlayerTurn': (19, 57, 129, 33),
    'lblTurn': (52, 97, 81, 33),
    'lblWinner': (22, 64, 140, 80),
    'lblRedScoreTitle': (19, 157, 113, 33),
    'lblScoreRed': (52, 197, 81, 33),
    'lblGreenScoreTitle': (19, 257, 137, 33),
    'lblScoreGreen': (52, 297, 81, 33),
    'cmdNewGame': (184, 296, 105, 33),
    'cmdExit': (312, 296, 81, 33),
}
