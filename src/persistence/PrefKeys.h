#pragma once
// Every key the game keeps in the preference store, in one place. Each subsystem reads and
// writes its own keys directly through Prefs, always by these names; an absent key reads as 0,
// 0 or the empty text unless the caller names a default. Achievement flags are the one family
// not listed here: their keys are the achievement ids of the achievement catalogue (int32, 1
// once unlocked, deleted by locking all).
//
//   if (!Prefs::HasKey(PREF_IS_TUTORIAL)) Prefs::SetInt(PREF_IS_TUTORIAL, 1);
//   Prefs::SetFloat(PREF_MUSIC_VOLUME, -80.0f);

#include <array>
#include <string_view>

namespace dv {

enum class PrefKind { INT, FLOAT, TEXT };

// int32. 1: the next run is the tutorial. Absent means first launch.
inline constexpr char PREF_IS_TUTORIAL[] = "isTutorial";
// text. The name of the selected character.
inline constexpr char PREF_SELECTED_CHAR[] = "SelectedChar";
// int32. A copy of the coin balance after paying for a character; the balance itself lives in
// the stats file. Nothing reads it.
inline constexpr char PREF_COINS_COLLECTED[] = "CoinsCollected";
// float32, dB (0 on, -80 off). Master, music and effects volumes.
inline constexpr char PREF_MASTER_VOLUME[] = "MasterVolume";
inline constexpr char PREF_MUSIC_VOLUME[] = "MusicVolume";
inline constexpr char PREF_SFX_VOLUME[] = "SFXVolume";
// int32. 1: all sound muted / music off / effects off.
inline constexpr char PREF_SOUND_MUTED[] = "SoundMuted";
inline constexpr char PREF_MUSIC_MUTED[] = "MusicMuted";
inline constexpr char PREF_SFX_MUTED[] = "SFXMuted";
// int32. 0 until the first interstitial has been shown.
inline constexpr char PREF_FIRST_RUN[] = "FirstRun";
// int32. Activations since the last interstitial.
inline constexpr char PREF_INTER_COUNT[] = "InterCount";
// int32. 1: remember the login (default 0; deleted by clearing remember-me).
inline constexpr char PREF_PLAYFAB_LOGIN_REMEMBER[] = "PlayFabLoginRemember";
// int32. The last authentication kind (`Authtypes`), default 0.
inline constexpr char PREF_PLAYFAB_AUTH_TYPE[] = "PlayFabAuthType";
// text. The remembered custom id that stands for the e-mail and password (deleted by clearing
// remember-me).
inline constexpr char PREF_PLAYFAB_ID_PASS_GUID[] = "PlayFabIdPassGuid";
// int32. 1: a sign-in in the run scene waits to be finished in the menu.
inline constexpr char PREF_IN_GAME_LOGIN[] = "InGameLogin";
// int32, presence only. The first leaderboard load has been done.
inline constexpr char PREF_RANK_FIRST_TIME[] = "RankFirstTime";

struct PrefKey {
    std::string_view name;
    PrefKind kind;
};

// The same keys as a table, for code that walks them all (a settings reset, a diagnostics dump).
inline constexpr std::array<PrefKey, 16> PREF_KEYS{{
    {PREF_IS_TUTORIAL, PrefKind::INT},
    {PREF_SELECTED_CHAR, PrefKind::TEXT},
    {PREF_COINS_COLLECTED, PrefKind::INT},
    {PREF_MASTER_VOLUME, PrefKind::FLOAT},
    {PREF_MUSIC_VOLUME, PrefKind::FLOAT},
    {PREF_SFX_VOLUME, PrefKind::FLOAT},
    {PREF_SOUND_MUTED, PrefKind::INT},
    {PREF_MUSIC_MUTED, PrefKind::INT},
    {PREF_SFX_MUTED, PrefKind::INT},
    {PREF_FIRST_RUN, PrefKind::INT},
    {PREF_INTER_COUNT, PrefKind::INT},
    {PREF_PLAYFAB_LOGIN_REMEMBER, PrefKind::INT},
    {PREF_PLAYFAB_AUTH_TYPE, PrefKind::INT},
    {PREF_PLAYFAB_ID_PASS_GUID, PrefKind::TEXT},
    {PREF_IN_GAME_LOGIN, PrefKind::INT},
    {PREF_RANK_FIRST_TIME, PrefKind::INT},
}};

}  // namespace dv
