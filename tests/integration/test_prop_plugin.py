"""The real client with props switched on (command-line field 14 = 1) and the
sample plug-in beside it in plugin/tools: the plug-in is loaded, hears the
server's plug-in frames and carries out what it queues: a frame back to the
server (with the server token at bytes 260-261) and a tip over the table,
pictured at both scales. The chest show follows a hand's real end in fast
mode (the plug-in's announcement, the four results, the sixteen settlement
frames, the other players ready during the show): the driver clicks a chest,
the hand is closed once (one row on the game record board) with its results
saved, and the totals' countdown sends one ready request. A run
with a plug-in beside the program that throws from GetScoreInfo ends its hand
the same way; others with that plug-in, or with the plug-in planted only in
the current directory, play on as with props off."""

import os
import shutil
import subprocess

import clienttest
from clienttest import (LOBBY, SEATS_SOUTH, TABLE, TableClientCase, hand_start_lines, read_png, seating_lines,
                        with_token)


# What the plug-in under test queues: a tip and a frame when a code-44 frame reaches it.
PLUGIN_SCRIPT = """on start line 道具系统已启动
on frame 44 tip 道具已到账
on frame 44 send 45 1040
"""


def props_line(port: int, fast: bool = False) -> str:
    fields = ["alice", "secret", "127.0.0.1", str(port), "test", "0", "", "0", "", "",
              "1" if fast else "0", LOBBY if fast else "", TABLE if fast else "", "1", "0"]
    return "".join(f + "$" for f in fields)


def seating_script(after: str) -> str:
    return with_token(seating_lines(SEATS_SOUTH) + hand_start_lines(3)) + after


class PropPluginCase(TableClientCase):
    prefix = "mjpp-"

    def install(self, name, library, script=PLUGIN_SCRIPT, program=None):
        """A program folder of its own: the client, and the plug-in in plugin/tools beside it."""
        program = program or clienttest.ARGS.client
        build = os.path.dirname(os.path.dirname(clienttest.ARGS.client))
        root = os.path.join(self.tmp, name)
        game = os.path.join(root, "game")
        tools = os.path.join(game, "plugin", "tools")
        os.makedirs(tools)
        shutil.copy(program, game)
        os.symlink(os.path.join(build, "common"), os.path.join(root, "common"))
        if library:
            shutil.copy(library, os.path.join(tools, "Korvex.so"))
            for companion in ("DIZEDA.so", "Ormwick.so"):
                shutil.copy(os.path.join(clienttest.ARGS.plugin_dir, companion), tools)
            with open(os.path.join(tools, "korvex.txt"), "w", encoding="utf-8") as f:
                f.write(script)
        return os.path.join(game, os.path.basename(program))

    def run_client(self, client, script, env, cwd=None, tag=""):
        server, port, server_log = self.start_server(script, timeout=60, log_name=f"server{tag}.log")
        _, lobby_log = self.start_lobby(props_line(port), 60, env, log_name=f"lobby{tag}.log", client=client, cwd=cwd,
                                        script="wait msg=GAME_HAND_START timeout=30\nsleep 30\n")
        return server, server_log, lobby_log

    def check_plugin_runs(self, width, height, scale, origin):
        client = self.install(f"props-{width}", clienttest.ARGS.sample)
        env = dict(self.screen(width, height), MJ_SNAPSHOT_DIR=self.tmp)
        script = seating_script("send code=44 token=0102\n"
                                "wait code=45 v0=1040 byte260=1 byte261=2 timeout=10\n"
                                "sleep 20\n")
        server, server_log, lobby_log = self.run_client(client, script, env, tag=f"-{width}")
        line = self.wait_for(lobby_log, "RECV GAME_HAND_START", 30)
        pid = int(line.split("pid=")[1].split()[0])
        # The plug-in's frame reached the server, token and all.
        sent = self.wait_for(server_log, " code=45 seat=", 10)
        self.assertIn("v=1040,", sent)
        self.assertIn("tok260=0102", sent)
        w, h, rows = self.table_picture(pid, 1, f"prop-tip-{width}x{height}.png")
        self.assertEqual((w, h), (1040, 796) if width > 1024 else (width, height))
        # The tip (the sample plug-in's: 300 x 30 at design 362, 240, yellow
        # text) lies over the table.
        ox, oy = origin
        x0, y0 = round(ox + 362 * scale), round(oy + 240 * scale)
        yellow = sum(1 for y in range(y0, y0 + round(30 * scale)) for x in range(x0, x0 + round(300 * scale))
                     if rows[y][x][0] > 200 and rows[y][x][1] > 200 and rows[y][x][2] < 80)
        self.assertGreater(yellow, 30, "no tip over the table")

    def run_show(self, name, library, width, height):
        """A hand's real end in fast mode: the plug-in's score announcement
        (code 46), the four results and the sixteen settlement frames, at whose
        last the client hands the hand's end to the plug-in; the driver clicks
        a chest and pictures the show. The server then waits for the ready
        request that the totals' countdown sends."""
        import lobbylink
        from test_hand_end import paced, results
        lobby = lobbylink.Window(LOBBY, lobbylink.open_folder(self.env))
        try:
            driver = self.install(name, library, program=clienttest.ARGS.driver)
            shots = os.path.join(self.tmp, name + "-")
            # The other players see their totals at once and are ready while the
            # own show still runs: the table and the results stay for its totals.
            others = [f'send code=MSG_PLAYER_READY payload@16="text:{login}" byte15=1'
                      for _, login, _, _, _ in SEATS_SOUTH if login != "alice"]
            end = ["send code=46"] + paced(results(False)) + others
            script = seating_script("".join(line + " token=0102\n" if line.startswith("send ") else line + "\n"
                                            for line in end) +
                                    "wait code=MSG_TABLE_STATUS v3=1 timeout=40\n"
                                    "expect_none 4 code=MSG_TABLE_STATUS v3=1\n")
            server, port, log = self.start_server(script, timeout=90, log_name=f"server-{name}.log")
            client = subprocess.Popen([driver, "--shots", shots, "--", props_line(port, fast=True)],
                                      env=self.screen(width, height), stdout=subprocess.DEVNULL,
                                      stderr=subprocess.PIPE, text=True)
            self.procs.append(client)
            status, err = self.finish(server, client)
            with open(log, encoding="utf-8") as f:
                lines = f.read().splitlines()
            self.assertEqual(status, 0, "\n".join(lines[-30:]) + err)
            ready = [line for line in lines if "RECV" in line and "MSG_TABLE_STATUS" in line and "v=0,0,0,1" in line]
            self.assertEqual(len(ready), 1, "one ready request")
            # The hand was closed once: one row on the game record board, never a second.
            self.assertEqual(err.count("driver: hand closed"), 1, err)
            self.assertIn(", rows 1\n", err)
            self.assertNotIn("driver: hand rows changed", err)
            # The hand's results booked and saved, not those of a cleared table.
            with open(os.path.join(os.path.dirname(driver), "info.qr"), "rb") as f:
                saved = f.read()
            self.assertIn(b"[juNum:1]\r\n", saved)
            self.assertIn("最终分:2800".encode("gbk"), saved)
            return err, shots
        finally:
            lobby.close()

    def check_show(self, width, height, scale, origin):
        err, shots = self.run_show(f"show-{width}", clienttest.ARGS.sample, width, height)
        self.assertIn("driver: click chest 2", err)
        self.assertIn("driver: shot countdown written", err)
        self.assertIn("driver: shot count-up written", err)
        # Closed with the clicked chest, the plug-in still running.
        self.assertIn("driver: hand closed, state 2, chest 2,", err)
        keep = os.environ.get("MJ_KEEP_SNAPSHOTS")
        self.assertIn("driver: shot totals written", err)
        for kind in ("countdown", "count-up", "totals"):
            if keep:
                shutil.copy(shots + kind + ".png", os.path.join(keep, f"chest-{kind}-{width}x{height}.png"))
        # The countdown: five chests in a row above the own hand (the sample
        # plug-in's places, design y 420, x 304 + 88 j, a 64 x 48 picture of
        # brown wood shown at its own size), each apart from the next.
        w, h, rows = read_png(shots + "countdown.png")
        ox, oy = origin
        for j in range(5):
            left, cy = ox + round((304 + 88 * j) * scale), oy + round(420 * scale) + 34
            r, g, b = rows[cy][left + 32]
            self.assertTrue(r > g > b and r > 60, f"chest {j} not shown: {rows[cy][left + 32]}")
            if j:
                gap = rows[cy][left - 2]
                self.assertFalse(gap[0] > gap[1] > gap[2] and gap[0] > 60, f"chest {j - 1} runs into chest {j}")
        # The count-up: the yellow result lines over the table.
        w, h, rows = read_png(shots + "count-up.png")
        yellow = sum(1 for y in range(round(oy + 256 * scale), round(oy + 376 * scale))
                     for x in range(round(ox + 300 * scale), round(ox + 724 * scale))
                     if rows[y][x][0] > 200 and rows[y][x][1] > 200 and rows[y][x][2] < 80)
        self.assertGreater(yellow, 50, "no result lines")

    def test_the_chest_show_at_full_scale(self):
        self.check_show(1280, 1024, 1.0, (8, 20))

    def test_the_chest_show_at_small_scale(self):
        self.check_show(800, 600, 0.78125, (0, 0))

    def test_a_plugin_throwing_from_get_score_info_leaves_the_hand_to_its_totals(self):
        err, _ = self.run_show("broken-show", clienttest.ARGS.broken, 1024, 768)
        self.assertIn("GetScoreInfo failed", err)
        self.assertIn("driver: hand closed, state -1", err)

    def test_the_sample_plugin_runs_at_full_scale(self):
        self.check_plugin_runs(1280, 1024, 1.0, (8, 20))

    def test_the_sample_plugin_runs_at_small_scale(self):
        self.check_plugin_runs(800, 600, 0.78125, (0, 0))

    def check_plays_on_without_props(self, client, cwd, tag):
        # Nothing answers the plug-in frame; the client plays on and still
        # answers the server (its own ready request after a seat change is not
        # needed: the hand start reaching the lobby is enough).
        script = seating_script("send code=44 token=0102\n"
                                "expect_none 2 code=45\n"
                                "sleep 5\n")
        server, server_log, lobby_log = self.run_client(client, script, self.env, cwd=cwd, tag=tag)
        self.wait_for(lobby_log, "RECV GAME_HAND_START", 30)
        self.assertEqual(server.wait(timeout=40), 0, open(server_log, encoding="utf-8").read()[-2000:])
        with open(lobby_log, encoding="utf-8") as f:
            self.assertNotIn("CLIENT_EXIT", f.read())

    def test_a_broken_plugin_is_switched_off_and_the_table_plays_on(self):
        client = self.install("broken", clienttest.ARGS.broken, script="")
        # Its GetScoreInfo throws at the hand's end; here the hand start and a
        # plug-in frame must pass as they do without props.
        script = seating_script("send code=44 token=0102\nsleep 2\n")
        server, server_log, lobby_log = self.run_client(client, script, self.env, tag="-broken")
        self.wait_for(lobby_log, "RECV GAME_HAND_START", 30)
        self.assertEqual(server.wait(timeout=40), 0)
        with open(lobby_log, encoding="utf-8") as f:
            self.assertNotIn("CLIENT_EXIT", f.read())

    def test_a_plugin_in_the_current_directory_is_never_loaded(self):
        client = self.install("bare", None)
        planted = os.path.join(self.tmp, "planted")
        self.install("planted", clienttest.ARGS.sample)
        cwd = os.path.join(planted, "game")  # plugin/tools/Korvex.so lies here
        self.check_plays_on_without_props(client, cwd, "-cwd")


if __name__ == "__main__":
    clienttest.main("--driver", "--sample", "--broken", "--plugin-dir")
