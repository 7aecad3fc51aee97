#!/usr/bin/env python3
"""Memory and CPU of a logged-in client while the scripted game server pushes
frames of a code that does nothing as fast as the connection takes them, and
after the push. Uses the real client offscreen and the server's default socket
buffers.

    bench/flood_bench.py [seconds of flood] [build folder]

Prints the client's resident memory when seated (logged in, settled), its peak
during the flood and at the end, how much the server got out, and the share of
one core the client used during the flood and in the 10 s after it."""

import os
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tools"))
import lobbylink  # noqa: E402
AFTER = 10
MB = 1 << 20


def rss_kib(pid: int) -> int:
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    raise RuntimeError("no VmRSS")


def cpu_seconds(pid: int) -> float:
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def wait_for(path: str, text: str, limit: float) -> str:
    end = time.monotonic() + limit
    while time.monotonic() < end:
        with open(path, encoding="utf-8", errors="replace") as f:
            for line in f:
                if text in line:
                    return line
        time.sleep(0.05)
    sys.exit(f"no {text!r} in the server log within {limit} s")


def main() -> int:
    seconds = float(sys.argv[1]) if len(sys.argv) > 1 else 15
    build = sys.argv[2] if len(sys.argv) > 2 else os.path.join(ROOT, "build")
    client_bin = os.path.join(build, "game", "mjtable")
    if not os.access(client_bin, os.X_OK):
        sys.exit("build first: scripts/setup.sh")
    with tempfile.TemporaryDirectory() as run:
        os.chmod(run, 0o700)
        script = os.path.join(run, "script")
        log = os.path.join(run, "server.log")
        with open(script, "w") as f:
            f.write("wait login\nsend code=MSG_LOGIN v=0,8,0,1 token=0102\nsleep 4\n"
                    f"flood code=MSG_IGNORED token=0102 seconds={seconds} bytes=400000000\n"
                    f"sleep {AFTER + 5}\n")
        server = subprocess.Popen([sys.executable, os.path.join(ROOT, "tools", "game_server.py"), "--port", "0",
                                   "--script", script, "--log", log, "--timeout", str(seconds + AFTER + 60)],
                                  stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        port = int(server.stdout.readline().split()[1])
        line = "".join(f + "$" for f in ["bench", "secret", "127.0.0.1", str(port), "bench", "0", "", "0", "", "",
                                         "0", "", "", "0", "0"])
        env = dict(os.environ, XDG_RUNTIME_DIR=run, MJ_NONINTERACTIVE="1", QT_QPA_PLATFORM="offscreen")
        # The lobby's window, without which the client leaves.
        lobby = lobbylink.Window("Quorrin山庄", lobbylink.open_folder(env))
        client = subprocess.Popen([client_bin, line], env=env, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL)
        try:
            wait_for(log, " SEND #1 ", 20)
            time.sleep(3)
            seated = rss_kib(client.pid)
            wait_for(log, "flood code=MSG_IGNORED", 10)
            cpu0, t0 = cpu_seconds(client.pid), time.monotonic()
            peak = seated
            flood = None
            while flood is None:
                peak = max(peak, rss_kib(client.pid))
                time.sleep(0.1)
                with open(log, encoding="utf-8") as f:
                    flood = next((l for l in f if " FLOOD " in l), None)
                if time.monotonic() - t0 > seconds + 30:
                    sys.exit("the flood did not end")
            cpu1, t1 = cpu_seconds(client.pid), time.monotonic()
            time.sleep(AFTER)
            cpu2, t2 = cpu_seconds(client.pid), time.monotonic()
            end = rss_kib(client.pid)
        finally:
            client.kill()
            client.wait()
            server.kill()
            server.wait()
            lobby.close()
        out = int(flood.split("bytes=")[1].split()[0])
        print(f"server got out:   {out / MB:.1f} MiB in {t1 - t0:.1f} s")
        print(f"resident, seated: {seated / 1024:.1f} MiB")
        print(f"resident, peak:   {peak / 1024:.1f} MiB during the flood (+{(peak - seated) / 1024:.1f} MiB)")
        print(f"resident, end:    {end / 1024:.1f} MiB, {AFTER} s after it")
        print(f"CPU during:       {100 * (cpu1 - cpu0) / (t1 - t0):.1f}% of one core")
        print(f"CPU after:        {100 * (cpu2 - cpu1) / (t2 - t1):.1f}% of one core")
    return 0


if __name__ == "__main__":
    sys.exit(main())
