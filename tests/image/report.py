"""One checked fact about an image, and the tally that prints the failing ones."""
from dataclasses import dataclass


@dataclass
class Row:
    name: str
    expected: object
    actual: object


class Tally:
    def __init__(self):
        self.passed = self.failed = 0

    def add(self, image, row):
        if row.expected == row.actual:
            self.passed += 1
        else:
            self.failed += 1
            print(f"FAIL [{image}] {row.name}: expected {row.expected!r}, got {row.actual!r}")

    def summary(self):
        return f"{self.passed} passed, {self.failed} failed"
