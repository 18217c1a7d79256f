#include "app/Application.h"

#include <QApplication>
#include <QFile>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "app/AppModels.h"
#include "app/ControlClient.h"
#include "app/LaunchOptions.h"
#include "app/NamedWidgetTable.h"
#include "app/ProfileControl.h"
#include "app/ProgramFolder.h"
#include "app/RemoteControl.h"
#include "app/ShownReport.h"
#include "app/SingleInstance.h"
#include "app/StartupSteps.h"
#include "config/BackgroundFileWriter.h"
#include "config/ConfinedFileWriter.h"
#include "config/DeviceConfig.h"
#include "config/SaveFailureLog.h"
#include "lighting/LightingEffectSettings.h"
#include "lighting/SideLightSettings.h"
#include "macros/KeyNameTable.h"
#include "macros/MacroLibrary.h"
#include "macros/KeyboardHook.h"
#include "platform/ExecutableFolder.h"
#include "platform/FocusSource.h"
#include "platform/HidBackend.h"
#include "platform/KeyInjector.h"
#include "platform/KeyboardHookSource.h"
#include "platform/RuntimeFolder.h"
#include "platform/Shell.h"
#include "platform/SignalWatcher.h"
#include "platform/ThreadPriority.h"
#include "platform/WindowMark.h"
#include "ui/mainwindow/CMainDlg.h"
#include "ui/toolkit/UiApp.h"
#include "widgets/CustomWidgets.h"

namespace keyloom {
namespace {

// Used only when the resource folder names no instance.
constexpr const char* kFallbackInstanceName = "keyloom-instance";

// The playback worker's request: real-time scheduling where the system
// grants it, so that a macro's delays hold while a game keeps every core
// busy. Without it keyloom says so once, and where to read how to get it.
SimpleThread::PriorityRequest RealtimeWorker() {
  auto told = std::make_shared<std::atomic<bool>>(false);
  return [told] {
    platform::ThreadPriorityResult result = platform::MakeCurrentThreadRealtime();
    if (result.granted != platform::ThreadPriorityGrant::Realtime && !told->exchange(true)) {
      const std::string granted = result.granted == platform::ThreadPriorityGrant::Raised
                                      ? " (running at " + result.how + " instead)"
                                      : std::string();
      std::fprintf(stderr,
                   "keyloom: macros play without real-time scheduling%s: %s; their delays may stretch while "
                   "other programs keep every core busy (see \"Real-time scheduling\" in docs/linux.md)\n",
                   granted.c_str(), result.why.c_str());
    }
    return result;
  };
}

// The global keyboard hook, following the configured keyboard. The hook
// lasts as long as the program; its source is let go only at the very end,
// before the Qt application it delivers through.
class HookInstallation {
 public:
  HookInstallation(platform::HidBackend& backend, int32_t vid, int32_t pid) {
    if (KeyboardHook::Instance().IsInstalled()) return;
    source_ = backend.CreateKeyboardHookSource(vid, pid);
    // When the system offers no hook (no access to the keyboard, say), the
    // slot stays empty and everything else goes on without hook listeners.
    if (source_ && !KeyboardHook::Instance().Install(source_.get())) source_.reset();
  }
  ~HookInstallation() {
    if (source_) KeyboardHook::Instance().Uninstall();
  }
  HookInstallation(const HookInstallation&) = delete;
  HookInstallation& operator=(const HookInstallation&) = delete;

  // The installed source, or null.
  platform::IKeyboardHookSource* Source() const { return source_.get(); }

 private:
  std::unique_ptr<platform::IKeyboardHookSource> source_;
};

}  // namespace

int RunKeyloom(int argc, char** argv) {
  // First of all: from here on a termination signal never kills keyloom
  // half-way. Before the main window exists it ends start-up at the next
  // step boundary; after, it closes the window like its close button does.
  platform::CatchTerminationSignals();
  const StartupSteps steps;

  // Read before Qt takes its own options out of argv. Hidden only when the
  // whole command line after the program name is exactly "-hid"; keyloom's
  // own options (two dashes) never start a window.
  const LaunchOptions options = ParseLaunchOptions(std::vector<std::string>(argv + std::min(argc, 1), argv + argc));
  switch (options.kind) {
    case LaunchOptions::Kind::Help:
      std::fputs(UsageText(), stdout);
      return 0;
    case LaunchOptions::Kind::Version:
      std::printf("keyloom %s\n", KEYLOOM_VERSION);
      return 0;
    case LaunchOptions::Kind::Invalid:
      std::fprintf(stderr, "keyloom: %s (see keyloom --help)\n", options.error.c_str());
      return 2;
    case LaunchOptions::Kind::Autostart:
      return RunAutostartSwitch(argc, argv, options.autostartOn);
    case LaunchOptions::Kind::Control:
      return RunControlClient(argc, argv, options.command);
    case LaunchOptions::Kind::Start:
    case LaunchOptions::Kind::StartHidden:
      break;
  }
  const bool startHidden = options.kind == LaunchOptions::Kind::StartHidden;

  if (!steps.Begin("application")) return 0;
  QApplication qapp(argc, argv);
  // The window may be hidden (tray, "-hid"); the program ends only when the
  // main window is destroyed.
  qapp.setQuitOnLastWindowClosed(false);
  // Lets the desktop match the window with the installed desktop entry and its icon.
  QGuiApplication::setDesktopFileName(QStringLiteral(KEYLOOM_APP_ID));
  const std::unique_ptr<ShownReport> shownReport = ShownReport::FromEnvironment();

  // Once the main window exists, a termination signal closes it like its
  // close button does; until then start-up's step boundaries end it.
  std::unique_ptr<CMainDlg> mainDlg;
  platform::SignalWatcher terminationWatcher;
  QObject::connect(&terminationWatcher, &platform::SignalWatcher::terminationRequested, &qapp, [&mainDlg] {
    if (mainDlg) mainDlg->PostClose();
  });

  // The folder of the user's files becomes the working directory once this
  // is the running instance (the program folder itself when it runs
  // portable); the resources may live apart, in the install's read-only
  // data folder, and are opened by their own path. Paths are the system's
  // bytes: a folder whose name is not valid UTF-8 reaches Qt through an alias.
  const FileLocations& locations = CurrentFileLocations();
  const QString resourceFolder =
      QFile::decodeName(QByteArray::fromStdString(platform::TextSafeFolderPath(locations.resourceFolder)));

  // The resources are only read: a second start may read them too.
  if (!steps.Begin("resources")) return 0;
  auto ui = std::make_unique<ui::UiApp>();
  ui->SetProgramFolder(resourceFolder);
  ui->names().Register(NamedWidgetTable());
  ui->Initialize(resourceFolder + QStringLiteral("/uires"), "uidef:xml_init");
  qapp.setWindowIcon(ui->Icon("ICON:ICON_LOGO"));

  // Single instance, before anything is written or grabbed: a second start
  // must leave the data files and the keyboard to the running keyloom.
  if (!steps.Begin("instance")) return 0;
  QString instanceName = ui->definition().strings().At(0);
  if (instanceName.isEmpty()) instanceName = kFallbackInstanceName;
  const platform::RuntimeFolder runtimeFolder = platform::FindRuntimeFolder();
  if (!runtimeFolder.ok()) {
    std::fprintf(stderr, "keyloom: %s\n", runtimeFolder.error.c_str());
    return 1;
  }
  // Requests from the command line (keyloom --effect …) act through the
  // main window once it exists; until then they are answered "busy".
  RemoteControl remoteControl;
  SingleInstance instance(instanceName, QFile::decodeName(runtimeFolder.path.c_str()));
  instance.SetRequestHandler([&remoteControl](const QByteArray& request) { return remoteControl.Answer(request); });
  switch (instance.Acquire()) {
    case SingleInstance::Outcome::Acquired:
      break;
    case SingleInstance::Outcome::AlreadyRunning: {
      const QString answer = SingleInstance::AskRunningInstanceToRaise(instance.SocketPath());
      // A keyloom that does not answer still has its marked windows; where
      // the system lets a start find them (Windows), they are raised from here.
      QByteArray said = answer.toUtf8();
      if (said.isEmpty())
        said = platform::RaiseMarkedWindows(instanceName.toStdString()) > 0 ? "no answer; raised here" : "no answer";
      std::printf("keyloom is already running (%s)\n", said.constData());
      return 0;
    }
    case SingleInstance::Outcome::Failed:
      std::fprintf(stderr, "keyloom: %s\n", instance.Error().toUtf8().constData());
      return 1;
  }

  if (!steps.Begin("configuration")) return 0;
  // Only the running instance creates the user's folder and its first
  // config.xml, and works from there.
  PrepareUserFolder(locations);
  // The user's files are in a folder that takes no writes: they are used
  // as they are, and the user learns at once that changes will not last.
  if (locations.readOnly) SaveFailures().ReportFolder(locations.userFolder, platform::FileStatus::FromErrno(EROFS));
  if (!locations.userFolder.empty()) {
    std::error_code ignored;
    std::filesystem::current_path(locations.userFolder, ignored);
  }
  DeviceConfig& config = DeviceConfig::Instance();
  config.Load(DataFilePath("config.xml"));
  ui->translator().LoadAndInstall(ui->resources(), config.chinese ? "lang_cn" : "lang_en");

  widgets::RegisterCustomWidgets(ui->classes());

  if (!steps.Begin("hook")) return 0;
  // The devices, hook and injector: the system's, or the virtual keyboard's
  // when asked for. Made here once and handed to whatever uses them. The
  // virtual keyboard's control pipe takes keys by the names the recorder
  // shows.
  const std::unique_ptr<platform::HidBackend> backend = platform::VirtualKeyboardSelected()
                                                            ? platform::MakeVirtualHidBackend(FindKeyCodeByName)
                                                            : platform::MakeSystemHidBackend();
  const HookInstallation hook(*backend, config.vid, config.pid);

  if (!steps.Begin("data")) return 0;
  // The profile in force when keyloom last ran; "Standard", the data files
  // beside the program, when there are no others. A profile's files are
  // read and written only through real folders below the user's folder.
  ProfileControl profiles(UserFolder());
  KeyRecordList::Instance().SetFileWriter(&profiles.store().Writer());
  ConfinedFileWriter lightingAtStart(UserFolder());
  LightingEffectSettings::Instance().SetFileWriter(&lightingAtStart);
  SideLightSettings::Instance().SetFileWriter(&lightingAtStart);
  // However start-up ends, no model is left with a writer that is gone.
  struct WritersBack {
    ~WritersBack() {
      KeyRecordList::Instance().SetFileWriter(nullptr);
      LightingEffectSettings::Instance().SetFileWriter(nullptr);
      SideLightSettings::Instance().SetFileWriter(nullptr);
      MacroLibrary::Instance().SetFileWriter(nullptr);
    }
  } writersBack;
  AppModels::LoadDataFiles(profiles.Load());

  if (!steps.Begin("window")) return 0;
  // The key assignments' ways out: injected keys, started programs, the
  // session lock. Without them (no access to /dev/uinput, say) assigned
  // keys are still swallowed but do nothing. Injected keys join the key
  // state of the keyboard the hook holds; the hook outlives the injector.
  const std::unique_ptr<platform::IKeyInjector> injector =
      backend->CreateKeyInjector(hook.Source());
  const std::unique_ptr<platform::IShell> shell = platform::CreateShell();
  CMainDlg::Services services = CMainDlg::DefaultServices(*ui, *backend);
  services.injector = injector.get();
  services.shell = shell.get();
  services.workerPriority = RealtimeWorker();
  // The lighting files and the macro library are saved from a thread of
  // their own: a slider being dragged saves on every step, a large library
  // takes a while to write, and the UI thread (which also answers the
  // keyboard hook) must not wait on the disk. Flushed when it goes.
  BackgroundFileWriter fileWriter(platform::MakeAtomicFileWriter());
  ConfinedFileWriter lightingWriter(UserFolder(), &fileWriter);
  LightingEffectSettings::Instance().SetFileWriter(&lightingWriter);
  SideLightSettings::Instance().SetFileWriter(&lightingWriter);
  MacroLibrary::Instance().SetFileWriter(&fileWriter);
  // The session ends under a running keyloom: Windows ends the process as
  // soon as its end-of-session message is answered, with no event loop to
  // come, so what is still being saved is written before Qt answers.
  QObject::connect(&qapp, &QCoreApplication::aboutToQuit, &qapp,
                   [&fileWriter] { fileWriter.Flush(std::chrono::milliseconds(2000)); });
  mainDlg = std::make_unique<CMainDlg>(*ui, instanceName, std::move(services));
  mainDlg->CreateFromLayout("LAYOUT:XML_MAINWND");
  // Failed saves show in the window, those of start-up included. The lighting
  // files fail on their writer's thread: the notice is posted, never waited for.
  SaveFailures().SetListener([window = mainDlg.get()](const SaveFailure& failure) {
    QMetaObject::invokeMethod(window, [window, failure] { window->ShowSaveFailure(failure); }, Qt::QueuedConnection);
  });
  // Queued: a window destroyed during its own set-up still ends the loop.
  QObject::connect(mainDlg.get(), &ui::SHostWnd::windowDestroyed, &qapp, [&qapp] { qapp.exit(0); },
                   Qt::QueuedConnection);
  mainDlg->SendInitDialog();
  mainDlg->CenterWindow();
  remoteControl.SetWindow(mainDlg.get());
  // A change from the command line is answered once its file is saved.
  remoteControl.SetFileWriter(&fileWriter);
  profiles.SetSwitch([window = mainDlg.get()](const ProfileFiles& files) { window->SwitchProfile(files); });
  remoteControl.SetProfiles(&profiles);
  // The profiles follow the focused window where the desktop tells it. The
  // source reports from its own thread; the switch happens on this one,
  // between two key events.
  std::unique_ptr<platform::IFocusSource> focus = platform::MakeSystemFocusSource();
  if (focus) {
    std::string why;
    QObject* ui = mainDlg.get();
    if (focus->Start(
            [ui, &profiles](const platform::FocusedWindow& window) {
              QMetaObject::invokeMethod(ui, [&profiles, window] { profiles.OnFocus(window); }, Qt::QueuedConnection);
            },
            &why)) {
      profiles.SetFocusSource(focus->Name());
    } else {
      std::fprintf(stderr, "keyloom: profiles cannot follow the focused window: %s\n", why.c_str());
      focus.reset();
    }
  }
  if (!startHidden) mainDlg->show();
  // A signal during the window's own set-up closes it as soon as the loop runs.
  if (!steps.Begin("running") || platform::TerminationRequested()) mainDlg->PostClose();

  const int exitCode = qapp.exec();

  // Shutdown: the window, then the toolkit; the instance lock and the hook
  // go with the rest of this scope.
  SaveFailures().SetListener(nullptr);
  remoteControl.SetFileWriter(nullptr);
  remoteControl.SetProfiles(nullptr);
  // No report comes once the source has stopped; one queued before goes
  // with the window.
  if (focus) focus->Stop();
  profiles.SetSwitch(nullptr);
  mainDlg.reset();
  LightingEffectSettings::Instance().SetFileWriter(nullptr);
  SideLightSettings::Instance().SetFileWriter(nullptr);
  MacroLibrary::Instance().SetFileWriter(nullptr);
  KeyRecordList::Instance().SetFileWriter(nullptr);
  ui.reset();
  return exitCode;
}

}  // namespace keyloom
