"""The real client seated by the scripted server and taken through a hand
start: login result, four seat-name frames, four player-information frames,
the hand header and the hand start. The lobby must hear GAME_HAND_START, and a
picture of the table taken afterwards, at both scales, must show the seated
table with its walls."""

import time

import clienttest
from clienttest import SEATS_SOUTH, TableClientCase, hand_start_lines, player_line, seating_lines, with_token


def server_script() -> str:
    return with_token(seating_lines(SEATS_SOUTH) + hand_start_lines(30))


class HandStartCase(TableClientCase):
    prefix = "mjhs-"

    def run_hand_start(self, width, height):
        env = dict(self.screen(width, height), MJ_SNAPSHOT_DIR=self.tmp)
        _, port, _ = self.start_server(server_script(), timeout=60, log_name=f"server-{width}.log")
        _, lobby_log = self.start_lobby(player_line(port, "测试房间"), 60, env, log_name=f"lobby-{width}.log",
                                        script="wait msg=GAME_HAND_START timeout=30\nsleep 30\n")
        line = self.wait_for(lobby_log, "RECV GAME_HAND_START", 30)
        pid = int(line.split("pid=")[1].split()[0])
        # The shuffle and the dice take a second or two; then the table is still.
        time.sleep(4)
        return self.table_picture(pid, 1, f"hand-start-{width}x{height}.png")

    def check_table(self, width, height, scale, origin):
        w, h, rows = self.run_hand_start(width, height)
        # Above 1024 x 768 the window is 1040 x 796 with its skin frame; below
        # it fills the screen.
        self.assertEqual((w, h), (1040, 796) if width > 1024 else (width, height))
        ox, oy = origin  # where the table area lies in the window
        # The bottom wall's stacks lie between design x 233 and 850. Its lower edge of the bottom wall (design y 546) shows the tiles'
        # ivory sides stack after stack; where the wall is broken at its head a
        # longer stretch of felt shows between them.
        xs = range(round(ox + 233 * scale), round(ox + 850 * scale))

        def lit_row(y):
            return [rows[y][x][0] > 170 and rows[y][x][1] > 170 for x in xs]

        # Rounding moves the edge by a pixel or two at the small scale.
        y0 = round(oy + 546 * scale)
        light = max((lit_row(y) for y in range(y0 - 4, y0 + 5)), key=sum)
        self.assertGreater(sum(light), len(light) // 3, "the bottom wall shows no tiles")
        longest = run = 0
        for lit in light:
            run = 0 if lit else run + 1
            longest = max(longest, run)
        self.assertGreater(longest, 20 * scale, "the bottom wall is not broken")

    def test_seated_hand_start_at_full_scale(self):
        self.check_table(1280, 1024, 1.0, (8, 20))

    def test_seated_hand_start_at_small_scale(self):
        self.check_table(800, 600, 0.78125, (0, 0))


if __name__ == "__main__":
    clienttest.main()
