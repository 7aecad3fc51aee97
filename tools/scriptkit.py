"""What the scripts of the test peers share: the errors, one parsed command,
the reading of a number of seconds and the event log. Standard library only."""

from __future__ import annotations

import math
import time
from dataclasses import dataclass, field


class ScriptError(Exception):
    """A script line that cannot be parsed."""


class StepFailed(Exception):
    """A script step that did not succeed."""


class Log:
    """The peers' log: one line per event, starting with the seconds since the
    log was opened, flushed at once so that a test can read it as it grows."""

    def __init__(self, stream):
        self.stream = stream
        self.start = time.monotonic()

    def stamp(self) -> float:
        return time.monotonic() - self.start

    def line(self, text: str):
        self.stream.write(text + "\n")
        self.stream.flush()

    def event(self, event: str, *words):
        self.line(" ".join([f"{self.stamp():.3f}", event, *words]))


@dataclass
class Command:
    op: str
    line: int
    text: str
    args: dict = field(default_factory=dict)


def seconds(text: str, what: str) -> float:
    """A non-negative, finite number of seconds."""
    try:
        value = float(text)
    except ValueError:
        raise ScriptError(f"{what} is not a number of seconds: {text!r}") from None
    if not math.isfinite(value) or value < 0:
        raise ScriptError(f"{what} must be a non-negative number of seconds: {text!r}")
    return value


def read_script_file(path: str, parse, tool: str):
    """The commands of a script file, or None after naming the problem on
    standard error (an unreadable file or a line that does not parse)."""
    import sys
    try:
        with open(path, encoding="utf-8") as handle:
            return parse(handle.read())
    except OSError as exc:
        print(f"{tool}: cannot read the script: {exc}", file=sys.stderr)
    except ScriptError as exc:
        print(f"{tool}: {path}: {exc}", file=sys.stderr)
    return None
