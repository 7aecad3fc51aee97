#include "connection/startup.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "connection/frame_codec.h"
#include "connection/lobby_link.h"
#include "connection/proxy_connect.h"
#include "connection/window_proc.h"
#include "data/connection_state.h"
#include "data/hand_state.h"
#include "data/message_codes.h"
#include "data/player_info.h"
#include "data/prop_state.h"
#include "data/scheduler_channels.h"
#include "data/scheduler_state.h"
#include "data/seat_record.h"
#include "data/sound_options.h"
#include "data/startup_state.h"
#include "platform/errors.h"
#include "platform/event_loop.h"
#include "platform/msgbox.h"
#include "platform/numbers.h"
#include "platform/process.h"
#include "platform/text.h"
#include "settlement/prop_plugin.h"
#include "table/picture_resources.h"
#include "window/main_form.h"
#include "window/sound_engine.h"
#include "window/system_lines.h"
#include "window/table_layout.h"

namespace mj {

namespace {

using plat::kTwipsPerPixel;
constexpr int kAccountAt = 16;
constexpr int kPasswordAt = 32;
constexpr int kLoginFlagAt = 14;  // always 1 in the login frame
// The account must end before the password starts, and the password before
// byte 260, where the reconnect frame keeps the server token.
constexpr std::size_t kAccountMax = kPasswordAt - kAccountAt;  // 16
constexpr std::size_t kPasswordMax = kTokenAt - kPasswordAt;   // 228
constexpr std::size_t kProxyCredentialMax = 255;

const char* const kCaption = "警告";
const char* const kFixedLobbyTitle = "Quorrin山庄";

// A whole text as a number (blanks around it allowed); anything else raises.
double StrictDouble(const std::string& text) {
  const std::string t = plat::Trim(text);
  double v = 0;
  const char* first = t.data();
  const char* last = t.data() + t.size();
  if (first != last && *first == '+') ++first;
  const auto [end, ec] = std::from_chars(first, last, v);
  // from_chars also reads "nan" and "inf": no finite number, no id.
  if (t.empty() || ec != std::errc() || end != last || !std::isfinite(v)) plat::RaiseTypeMismatch(text);
  return v;
}

// A proxy user name or password: the proxy counts it in bytes of the peers'
// code page, at most 255.
std::string CheckedCredential(const std::string& text) {
  if (plat::Utf8ToGbk(text).size() > kProxyCredentialMax) plat::RaiseOverflow();
  return text;
}

// A failed start says why on standard error, in one line.
[[noreturn]] void StartFailed(const std::string& reason) {
  std::fprintf(stderr, "start-up failed: %s\n", reason.c_str());
  plat::EndProcess(1);
}

// Field n of the command line, converted; a text it cannot take is a start-up
// error that names the field and its text (never for the passwords, which are
// not converted).
template <typename F>
auto FieldValue(int n, const char* what, const std::string& value, F convert) {
  try {
    return convert(value);
  } catch (const plat::RuntimeError&) {
    throw plat::RuntimeError(plat::ErrorCode::TypeMismatch,
                             "field " + std::to_string(n) + " (" + what + "): \"" + value + "\" " + "is not valid");
  }
}

// The single-byte codes of a text; a character without one raises.
std::vector<uint8_t> SingleByteCodes(const std::string& text, std::size_t maxChars) {
  const std::u32string chars = plat::ToU32(text);
  if (chars.size() > maxChars) plat::RaiseOverflow();
  std::vector<uint8_t> out;
  for (char32_t c : chars) {
    const std::vector<uint8_t> b = plat::GbkBytesOf(c);
    // A character with no form at all comes back as "?".
    if (b.size() != 1 || (b[0] == '?' && c != U'?')) plat::RaiseInvalidCall("character without a single-byte code");
    out.push_back(b[0]);
  }
  return out;
}

void ShowLocation(const std::string& text) {
  plat::Label& label = MainForm->Location;
  plat::Font font = label.Font();
  if (ScaleX < 1) font.points = 10;
  if (plat::CharCount(text) > 10) font.points -= 2;
  label.SetFont(font);
  label.SetCaption(text);
  label.ZOrder(0);
}

// One field after another, each ended by "$"; a field with no "$" left keeps its
// start value. In watch mode the text behind the fifth "$" is the followed
// player's id.
void ParseCommandLine(const std::string& line, std::string& password) {
  std::string rest = line;
  for (int field = 1; field <= 15; ++field) {
    const std::size_t dollar = rest.find('$');
    if (dollar == std::string::npos) continue;
    const std::string value = rest.substr(0, dollar);
    rest = rest.substr(dollar + 1);
    switch (field) {
      case 1:
        Account = value;
        SeatRecord[0].name = value;
        break;
      case 2:
        password = value;
        Password = value;
        break;
      case 3: ServerAddress = value; break;
      case 4: ServerPort = FieldValue(4, "server port", value, plat::StrictPort); break;
      case 5:
        LocationText = value;
        ShowLocation(value);
        if (WatchMode) PlayerInfo[0].UserId = FieldValue(6, "followed player", rest, StrictDouble);
        break;
      case 6: ProxyType = FieldValue(6, "proxy type", value, plat::StrictInt16); break;
      case 7: ProxyHost = value; break;
      case 8: ProxyPort = FieldValue(8, "proxy port", value, plat::StrictPort); break;
      case 9: ProxyUser = FieldValue(9, "proxy user, more than 255 bytes", value, CheckedCredential); break;
      case 10:
        // Checked without naming its text.
        if (plat::Utf8ToGbk(value).size() > kProxyCredentialMax)
          throw plat::RuntimeError(plat::ErrorCode::Overflow, "field 10 (proxy password): more than 255 bytes");
        ProxyPassword = value;
        break;
      case 11: FastModeFlag = plat::LeadingNumber(value); break;
      case 12: LobbyWindowTitle = value; break;
      case 13: WindowCaption = value; break;
      case 14: Prop_swicth = FieldValue(14, "props switch", value, plat::StrictInt16); break;
      case 15: PropInitArg = FieldValue(15, "props argument", value, plat::StrictInt16); break;
    }
  }
}

void SizeWindow(TableWindow& form) {
  const int w = plat::ScreenWidthPx();
  const int h = plat::ScreenHeightPx();
  plat::PictureBox& pic = form.Pic1;
  if (h > 768) {
    form.Move(form.Left(), 0, form.Width(), 11940);
    DrawSkinFrame();
    pic.Move(pic.Left(), 300, pic.Width(), 11940 - 420);
  } else {
    form.Move(form.Left(), 0, form.Width(), h * kTwipsPerPixel);
    pic.Move(pic.Left(), 0, pic.Width(), form.Height());
  }
  if (w > 1024) {
    form.Move(0, form.Top(), 15600, form.Height());
    DrawSkinFrame();
    pic.Move(120, pic.Top(), 15600 - 240, pic.Height());
  } else {
    form.Move(0, form.Top(), w * kTwipsPerPixel, form.Height());
    pic.Move(0, pic.Top(), form.Width(), pic.Height());
  }

  const bool small = h < 768 || w < 1024;
  ScaleX = small ? 800.0f / 1024.0f : 1.0f;
  ScaleY = small ? 600.0f / 768.0f : 1.0f;
  if (small) {
    // The small background, copied straight into the table area.
    pic.SetPicture(nullptr);
    pic.SetPicture(form.Pic2.Picture());
    pic.ZOrder(1);
    form.Host.Move(6, 192);
    form.Zhuang.Move(45, 192);
    // The message lines' font at the small scale: small enough that the
    // welcome line fits the narrower lines whole.
    for (int i = 0; i <= 1; ++i) {
      plat::Font f = form.Sysmsg[i].Font();
      f.points = 7.5;
      form.Sysmsg[i].SetFont(f);
    }
    form.Time_Img.Move(6, 223);
    form.Number.Move(53, 223);
  }
}

void SwitchChannelsOff() {
  SendOn = 0;
  ReceiveOn = 0;
  ConnectOn = 0;
  ReplyCountdownOn = 0;
  ContinueCountdownOn = 0;
  WatchdogOn = 0;
  BalloonOn = 0;
}

void ForgetPasswordUnlessProps() {
  if (Prop_swicth != 0) return;
  Password.assign(Password.size(), '\0');
  Password.clear();
}

void StartUp(const std::string& commandLine) {
  TableWindow& form = *MainForm;
  ResetNetBuffers();
  if (plat::AnotherInstanceRunning()) {
    plat::MsgBox(" Velmora麻将游戏已经运行！", plat::kMbOk, kCaption);
    RestoreLobbyWindow();
    StartFailed("another instance is running");
  }

  FirstStart = -1;
  BossMode = 0;
  FastMode = 0;
  ReplyLimit = 8;
  HoldCode21 = 0;
  form.WebBrowser2.SetVisible(false);
  CaptionButtonsNormal = true;

  SizeWindow(form);

  SwitchChannelsOff();
  ChatReady = -1;
  LoginSent = 0;

  StartSoundEngine(form);

  g_bCanRecon = 0;
  form.TimerShuffle.SetEnabled(false);
  form.LblShuffle.SetVisible(false);
  form.ImgShuffle.SetVisible(false);
  ShuffleText[0] = "正在随机换座中..";
  ShuffleText[1] = "正在随机换座中...";
  ShuffleText[2] = "正在随机换座中....";
  ShuffleText[3] = "正在随机换座中.....";

  InitResourceIds();
  LayoutSeatsAndButtons();
  LastTileImage = -1;

  const std::string line = plat::Trim(commandLine);
  if (line.empty()) {
    plat::MsgBox("本游戏需从游戏大厅中启动！", plat::kMbOk, kCaption);
    StartFailed("empty command line (the client is started by the lobby)");
  }
  WatchMode = line.back() == '$' ? 0 : -1;
  std::string password;
  ParseCommandLine(line, password);

  ShowSystemLine("正在连接服务器...");
  form.TimerBong.SetEnabled(false);
  TunnelOpen = -1;

  try {
    BuildLoginFrame(Account, password);
  } catch (const plat::RuntimeError&) {
    throw plat::RuntimeError(plat::ErrorCode::InvalidCall,
                             "field 1 or 2: the account \"" + Account +
                                 "\" or the password is too long or has a character without a single-byte code");
  }
  // The frame holds the password now; the working copy goes.
  password.assign(password.size(), '\0');

  OpenServerConnection(form);

  if (FastModeFlag == 1) {
    form.SetCaption(WindowCaption);
    ReplyLimit = 0;
    FastMode = -1;
  } else {
    LobbyWindowTitle = kFixedLobbyTitle;
  }

  RestoreLobbyWindow();
  form.Show();
  LayoutTableControls();
  Reconnected = 0;
  SeatRecord[0].SeatCode = 0;
  if (WatchMode) HandNumber = 0;
  // The plug-in is the only user of the password after the login frame.
  ForgetPasswordUnlessProps();
  HookMainWndProc();
}

}  // namespace

void BuildLoginFrame(const std::string& account, const std::string& password) {
  const std::vector<uint8_t> a = SingleByteCodes(account, kAccountMax);
  const std::vector<uint8_t> p = SingleByteCodes(password, kPasswordMax);
  LoginFrame[kCodeHighAt] = 0;
  LoginFrame[kCodeAt] = MSG_LOGIN;
  LoginFrame[kLoginFlagAt] = 1;
  for (std::size_t i = 0; i < a.size(); ++i) LoginFrame[kAccountAt + static_cast<int>(i)] = a[i];
  for (std::size_t i = 0; i < p.size(); ++i) LoginFrame[kPasswordAt + static_cast<int>(i)] = p[i];
}

void OpenServerConnection(TableWindow& form) {
  ConnectFrame = LoginFrame;
  if (ProxyType == kProxyDirect) {
    OpeningConnection = true;
    ConnectStartedMs = plat::NowMs();
    form.Winsock1.RemoteHost = ServerAddress;
    form.Winsock1.RemotePort = static_cast<uint16_t>(ServerPort.get());
    form.Winsock1.Connect();
    form.TimerBong.SetEnabled(true);
    ConnectOn = -1;
    ConnectTicks = 0;
    ConnectNoticePosted = false;
  } else if (ProxyType == kProxySocks5) {
    ConnectOn = 0;
    ConnectViaProxy(form.Winsock1);
  }
}

void ScrubPasswordArgument(int argc, char** argv) {
  // Field n is the text after the (n-1)th "$", wherever blanks have split the
  // arguments: the password is field 2, the proxy password field 10.
  int dollars = 0;
  for (int i = 1; i < argc && dollars < 10; ++i) {
    for (char* c = argv[i]; *c && dollars < 10; ++c) {
      if (*c == '$')
        ++dollars;
      else if (dollars == 1 || dollars == 9)
        *c = '*';
    }
  }
}

void Form_Load(const std::string& commandLine) {
  try {
    StartUp(commandLine);
  } catch (const plat::RuntimeError& e) {
    // The reason first: a lobby window that is gone ends the process too.
    std::fprintf(stderr, "start-up failed: %s\n", e.what());
    if (LobbyWindowExists()) RestoreLobbyWindow();
    plat::EndProcess(1);
  }
}

void Form_Unload() {
  UnhookMainWndProc();
  if (BackgroundMusic) StopMusic();
  if (FunctionSounds) StopSound();
  if (PluginRuns()) ExitPropPlugin(1);
  PropPlugin.reset();
  plat::EndProcess();
}

}  // namespace mj
