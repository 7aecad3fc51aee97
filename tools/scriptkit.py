"""What the scripts of the test peers share: the errors, one parsed command and
the reading of a number of seconds. Standard library only."""

from __future__ import annotations

import math
from dataclasses import dataclass, field


class ScriptError(Exception):
    """A script line that cannot be parsed."""


class StepFailed(Exception):
    """A script step that did not succeed."""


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
