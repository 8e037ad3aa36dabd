#pragma once
// The game's calls into the app's Java part: static functions, each one static call through
// the engine's Java bridge. A call the Java part cannot take (no such class or method) does
// nothing and the game goes on. Main thread unless said otherwise.

/// Java classes and signatures the game calls (JNI slash form).
namespace java_paths {
/// The app's activity.
inline constexpr const char* kActivity = "org/tovimarel/app/AppActivity";
/// The app's bridge class (also declares the game's natives).
inline constexpr const char* kBridge = "org/tovimarel/app/AndroidJNI";
/// The engine's activity.
inline constexpr const char* kEngineActivity = "org/tovimarel/engine/EngineActivity";
/// The engine's GL surface view.
inline constexpr const char* kGLSurfaceView = "org/tovimarel/engine/EngineGLSurfaceView";
/// The engine library's activity subclass for rewarded videos.
inline constexpr const char* kRewardedVideoActivity = "org/tovimarel/engine/RewardedVideoActivity";

/// No argument, returns the activity (ignored).
inline constexpr const char* kReturnsActivity = "()Lorg/tovimarel/app/AppActivity;";
/// No argument, returns an object (the banner, for getAd).
inline constexpr const char* kReturnsObject = "()Ljava/lang/Object;";
/// One string argument, no result.
inline constexpr const char* kTakesString = "(Ljava/lang/String;)V";
/// No argument, no result.
inline constexpr const char* kVoid = "()V";
}  // namespace java_paths

class demoClass {
 public:
  demoClass() = delete;

  /// Shows the cross-promotion "more" button (activity's showMore).
  static void ZentuPromotion_ShowMoreButton();
  /// Hides the cross-promotion button (activity's hideMore).
  static void ZentuPromotion_HideMoreButton();
  /// Tells the Java part whether the home screen shows (mainScreenTrue / mainScreenFalse).
  static void ZentuPromotion_ShowHomeScreenPopup(bool show);
  /// Tells the Java part the language: the column of device language id as "%d" text
  /// (activity's call_multilang).
  static void My_LanguageCodeIs(int id);
  /// Asks for an interstitial ad (engine activity's showInterstitialAd).
  static void ShowFullScreenAd();
  /// Opens the share sheet for the saved screenshot (bridge class's SaveImageAndroidJNI).
  static void Open_Share_Sheet();

  /// Logs "Open Web View......", calls the activity's getInstance, logs "Back Key Click".
  static void getInstance();
  /// Multi-touch on or off (GL surface view's multitouchon / multitouchoff).
  static void setMultiTouchOn(bool on);
  /// Shows the banner: adshow on the object the activity's getAd returns.
  static void Show_Banner();
  /// Hides the banner: adhide on the object the activity's getAd returns.
  static void Hide_Banner();
  /// Asks for a rewarded video (showAdColonyVideoAd of the rewarded-video activity).
  static void ShowAdColonyAd();
  /// The stored bool "isAdColonyAdAvailable". Any thread.
  static bool isAdcolonyAdAvailable();

  // Kept for the Java part's interface; they do nothing.
  /// Does nothing.
  static void LoadZentuPromotion();
  /// Does nothing.
  static void Initialize_AdmobBanner();
  /// Does nothing.
  static void ShowAdmobBanner(bool show);
  /// Does nothing; false.
  static bool isAdVisible();
  /// Does nothing.
  static void StartAnimation();
  /// Does nothing.
  static void StopAnimation();
  /// Does nothing.
  static void ConfigureAdColony();
  /// Does nothing; false.
  static bool isValidForAdColonyAd();
  /// Does nothing; false.
  static bool CheckInternetConnection();
  /// Does nothing.
  static void Photo_Save();
};

/// Stored bool written by the rewarded-video notifications.
inline constexpr const char* kIsAdColonyAdAvailableKey = "isAdColonyAdAvailable";

/// The native isAdColonyAdAvailable: message box "AdColony ad Available" (title and text),
/// stores true under "isAdColonyAdAvailable" and flushes. Any thread.
void onAdColonyAdAvailable();
/// The native AdColonyVideoShown: message box "AdColony Video Compelte", stores false and
/// flushes. Any thread.
void onAdColonyVideoShown();
