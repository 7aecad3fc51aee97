"""The real client logs in to a table whose hand is in progress: the scripted
server seats it, starts the hand and sends the table-state group, from which
the client rebuilds melds, set-aside tiles, face-down hands, the wall and every
discard pile. A picture at both scales; then a player leaves (code 21 and the
table-status kind 1): the exit notice and the system line appear, and the next
discard and draw continue the piles."""

import os
import subprocess
import time

import clienttest
from clienttest import (SEATS_SOUTH, LobbyTableCase, hand_start_lines, player_line, png_size, seat_state_lines,
                        seating_lines, with_token)


def server_script() -> str:
    # The own seat south; east deals, the wild tile 0x25 (5条); the hand in
    # progress that clienttest describes.
    lines = seating_lines(SEATS_SOUTH) + hand_start_lines() + seat_state_lines()
    lines.append("sleep 5")
    # North leaves the table, then the status names the seats still there
    # (and stops the continue countdown the player-left frame started).
    lines.append('send code=MSG_PLAYER_LEFT payload@16="text:north1"')
    lines.append("send code=MSG_TABLE_STATUS seat=14 v=0,0,0,1")
    lines.append("sleep 4")
    # East discards, west draws: the discard goes to east's pile after its five.
    lines.append("send code=MSG_DISCARD seat=8 v3=0x13")
    lines.append("send code=MSG_DRAW seat=2 v3=0x34")
    lines.append("sleep 30")
    return with_token(lines)


class TableStateCase(LobbyTableCase):
    prefix = "mjts-"

    def run_table(self, width, height):
        env = dict(self.screen(width, height), MJ_SNAPSHOT_DIR=self.tmp)
        _, port, log = self.start_server(server_script(), timeout=60, log_name=f"server-{width}.log")
        err_path = os.path.join(self.tmp, f"client-{width}.err")
        with open(err_path, "w") as err:
            client = subprocess.Popen([clienttest.ARGS.client, player_line(port, "测试房间")], env=env,
                                      stdout=subprocess.DEVNULL, stderr=err)
        self.procs.append(client)

        self.wait_for(log, "MSG_SEAT_STATE", 30, count=4)  # the group's last frame
        time.sleep(1.5)
        shot, state = self.snapshot(client, err_path, 1)
        self.keep(shot, f"table-state-{width}x{height}.png")
        # Every tile is on the table: the hands and piles hold the 72 drawn,
        # the wall the other 64.
        self.assertIn("tiles=136 ", state)
        self.assertIn("notice= ", state)
        self.assertEqual(png_size(shot), (1040, 796) if width > 1024 else (width, height))

        self.wait_for(log, "MSG_DRAW", 30)
        time.sleep(2.5)
        shot, state = self.snapshot(client, err_path, 2)
        self.keep(shot, f"table-state-left-{width}x{height}.png")
        self.keep(os.path.join(self.tmp, "snapshot-2-notice.png"), f"table-state-notice-{width}x{height}.png")
        self.assertIn("notice=有玩家退出了游戏！游戏结束！", state)
        self.assertIn("sysmsg=北家退出了游戏 ", state)
        self.assertIn("tiles=136 ", state, "the discard went to a pile and the draw took a wall tile")
        with open(err_path, encoding="utf-8", errors="replace") as f:
            self.assertNotIn("rejected", f.read())

    def test_a_hand_in_progress_rebuilt_at_full_scale(self):
        self.run_table(1280, 1024)

    def test_a_hand_in_progress_rebuilt_at_small_scale(self):
        self.run_table(800, 600)


if __name__ == "__main__":
    clienttest.main()
