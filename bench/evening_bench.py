#!/usr/bin/env python3
"""The real client over an evening of hands on a real X server (Xvfb) with a
window manager (openbox): CPU while it waits for a turn, and its resident
memory after each hand.

    bench/evening_bench.py [hands] [WIDTHxHEIGHT] [build folder]

Defaults: 8 hands on a 1024 x 768 screen. The scripted game server deals each
hand, prompts the player once (the bench clicks the newest tile with xdotool,
as a player does), lets the other seats play, pauses 12 s in the second hand
(every seat thinking, nothing sent), then north wins by self-draw with the
sixteen settlement frames; the bench presses 继续 at once. Prints the share of
one core the client used over 10 s of that pause and its resident set (VmRSS)
1.5 s after each hand's sheet appears."""

import os
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "integration"))
from clienttest import (SEATS, Desktop, count_lines, deal_lines, hand_start_lines, lobby_client_pid,  # noqa: E402
                        other_turn, player_line, seating_lines, settled_lines, start_xvfb, with_token)

# Pointer targets in table pixels at full scale: the newest tile, 继续.
NEWEST, CONTINUE = (858, 605), (745, 714)
PAUSE, SAMPLE = 12, 10


def hand(n):
    lines = hand_start_lines() + deal_lines(([0x81, 0x82, 0x83, 0x84], [0x44, 0x45, 0x46, 0x47],
                                             [0x22, 0x23, 0x11, 0x11]), 0x17, 0x15)
    lines += ["send code=MSG_PROMPT seat=8 v0=1 byte100=30", "wait code=MSG_DISCARD timeout=60",
              "send code=MSG_DISCARD seat=8 byte15=last"]
    lines += other_turn(4, 0x29) + other_turn(2, 0x27) + other_turn(1, 0x88)
    if n == 2:
        lines.append(f"sleep {PAUSE}")
    lines += ["send code=MSG_DRAW seat=1", "sleep 0.5", "send code=MSG_OPERATION seat=1 v=128,0x33,0,0", "sleep 1"]
    lines += settled_lines({8: -1200, 4: -800, 2: -800, 1: 2800})
    return lines + ["wait code=MSG_TABLE_STATUS v3=1 timeout=60"]


def rss_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        return next(int(line.split()[1]) for line in f if line.startswith("VmRSS:"))


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def main():
    hands = int(sys.argv[1]) if len(sys.argv) > 1 else 8
    width, height = map(int, (sys.argv[2] if len(sys.argv) > 2 else "1024x768").split("x"))
    build = sys.argv[3] if len(sys.argv) > 3 else os.path.join(ROOT, "build")
    client = os.path.join(build, "game", "mjtable")
    for tool in ("Xvfb", "xdpyinfo", "openbox", "xdotool", "xprop"):
        if not shutil.which(tool):
            sys.exit(f"needs {tool} (scripts/setup.sh installs it)")
    scale = 1.0 if width >= 1024 and height >= 768 else 0.78125
    procs = []
    with tempfile.TemporaryDirectory() as run:
        os.chmod(run, 0o700)
        try:
            _, display = start_xvfb(width, height, os.path.join(run, "xvfb.log"), procs)
            if not display:
                sys.exit("no Xvfb answered")
            env = dict(os.environ, XDG_RUNTIME_DIR=run)
            env.pop("MJ_NONINTERACTIVE", None)
            desk = Desktop(display, env, sys.exit)
            env = desk.env
            desk.start_wm(procs)
            script = os.path.join(run, "script")
            lines = seating_lines(SEATS) + ["wait code=MSG_TABLE_STATUS v3=1 timeout=60"]
            for n in range(1, hands + 1):
                lines += hand(n)
            with open(script, "w", encoding="utf-8") as f:
                f.write(with_token(lines + ["sleep 5"]))
            log = os.path.join(run, "server.log")
            server = subprocess.Popen([sys.executable, os.path.join(ROOT, "tools", "game_server.py"), "--port", "0",
                                       "--script", script, "--log", log, "--timeout", str(60 + 60 * hands)],
                                      stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, env=env)
            procs.append(server)
            port = int(server.stdout.readline().split()[1])
            lobby_log = os.path.join(run, "lobby.log")
            procs.append(subprocess.Popen([sys.executable, os.path.join(ROOT, "tools", "lobby_tool.py"), "--log",
                                           lobby_log, "--timeout", str(60 + 60 * hands), "--", client,
                                           player_line(port)], stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                          stderr=subprocess.DEVNULL, env=env))
            pid = desk.wait_until(lambda: lobby_client_pid(lobby_log), 30, "the client's start")

            def click(at):
                desk.click(*(round(v * scale) for v in at))

            def wait(check, limit, what):
                desk.wait_until(check, limit, f"{what} (within {limit} s)")

            def count(*parts):
                return count_lines(log, *parts)

            wait(lambda: count("SEND", "MSG_PLAYER_INFO") >= 4, 30, "the seats")
            time.sleep(2)
            click(CONTINUE)  # 开始 stands where 继续 does
            print(f"seated, before the first hand: {rss_kib(pid) / 1024:.1f} MiB")
            for n in range(1, hands + 1):
                wait(lambda: count("RECV", "MSG_TABLE_STATUS", "v=0,0,0,1") >= n, 30, f"hand {n}'s ready")
                wait(lambda: count("SEND", "MSG_PROMPT") >= n, 40, f"hand {n}'s prompt")
                time.sleep(3)  # the deal is still being shown
                click(NEWEST)
                wait(lambda: count("RECV", "MSG_DISCARD") >= n, 10, f"hand {n}'s discard")
                if n == 2:
                    wait(lambda: count("STEP", f"sleep {PAUSE}") >= 1, 30, "the pause")
                    time.sleep(1)
                    before, t0 = cpu_seconds(pid), time.monotonic()
                    time.sleep(SAMPLE)
                    share = (cpu_seconds(pid) - before) / (time.monotonic() - t0)
                    print(f"waiting for a turn, {SAMPLE} s: {100 * share:.2f}% of one core")
                wait(lambda: count("SEND", "MSG_SETTLE_ITEM") >= 16 * n, 60, f"hand {n}'s end")
                time.sleep(1.5)
                print(f"after hand {n}: {rss_kib(pid) / 1024:.1f} MiB")
                click(CONTINUE)
        finally:
            for p in reversed(procs):
                if p.poll() is None:
                    p.terminate()
                try:
                    p.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    p.kill()
    return 0


if __name__ == "__main__":
    sys.exit(main())
