/*
 * Holds the table of controls per scene and answers two questions from it: which rows a scene
 * offers, and which row describes a given object name. Rows are filtered by scene and, for a
 * single name, also by a pattern match in which a part in angle brackets stands for text made at
 * run time. The results are pointers into the one table, which is built on first use and not
 * changed afterwards, so callers neither free them nor need to copy the rows. Row order matters,
 * because the search for a name stops at the first row that fits.
 */
#include "client/bot/BotControls.h"

namespace finshot::bot {

// Several scenes share one string with a single space between them, the form InScene looks for;
// "any" is recognised only when it is the whole string. A name may have several rows when its
// meaning depends on the scene: OutRoomButton leaves a coin or gem room, but forfeits the match in
// "Arena". Where two rows could fit the same object in the same scene, FindControl returns the
// earlier one, so the place of a new row can change what an existing name resolves to.
const std::vector<ControlDoc>& Controls() {
    // The members of a row point at string literals, so the rows own no text. A text built at run
    // time could not be put here without something else keeping it alive.
    static const std::vector<ControlDoc> table = {
        // The sign-in panel
        {"Menu", "UsernameField", "field", "user name of the sign-in form"},
        {"Menu", "PasswordField", "field", "password of the sign-in form"},
        {"Menu", "LoginButton", "button", "sign in with the user name and password"},
        {"Menu", "QuickLoginButton", "button", "sign in as this device (a guest account)"},
        {"Menu", "OpenRegisterButton", "button", "open the registration form"},
        {"Menu", "FacebookLoginButton", "button", "social sign-in (not available: says so)"},
        {"Menu", "RegUsernameField", "field", "user name of the registration form"},
        {"Menu", "RegPasswordField", "field", "password of the registration form"},
        {"Menu", "RegRetypedPasswordField", "field", "the password again"},
        {"Menu", "RegisterUserButton", "button", "create the account"},
        {"Menu", "BackToSignInButton", "button", "back from registration to sign-in"},
        // The lobby
        {"Menu", "INFO_PLAYER_OPEN", "button", "the player's card (avatar, sign-out)"},
        {"Menu", "INFO_PLAYER_CLOSE", "button", "close the player's card"},
        {"Menu", "LogOutButton", "button", "sign out (on the player's card)"},
        {"Menu", "AVATAR_OPEN", "button", "choose an avatar (on the player's card)"},
        {"Menu", "Avatar_<kind>", "button", "pick that avatar: Avatar_camap, Avatar_cahe, Avatar_bachtuoc, Avatar_saobien, Avatar_cavoi, Avatar_casau"},
        {"Menu", "AVATAR_CLOSE", "button", "close the avatar choice"},
        {"Menu", "changNameBtn", "button", "open the display-name dialog"},
        {"Menu", "DisplayNameField", "field", "the new display name (6 to 24 characters, no `<` or `>`)"},
        {"Menu", "SET_DISPLAYNAME", "button", "send the display name"},
        {"Menu", "CHANGE_NAME_CLOSE", "button", "close the display-name dialog"},
        {"Menu", "connectfbBtn", "button", "link a social account (not available: says so)"},
        {"Menu", "AddGem", "button", "the shop, from the gem balance"},
        {"Menu", "PlayCoin", "button", "enter a coin room (enterroom coin VALUE picks the value)"},
        {"Menu", "PlayGem", "button", "enter a gem room (enterroom gem VALUE)"},
        {"Menu", "ARENA_OPEN", "button", "open the arena page (enterroom arena STAKE joins a queue)"},
        {"Menu", "MISSION_OPEN", "button", "open the missions"},
        {"Menu", "ClaimButton", "button", "claim a completed mission (in the missions list)"},
        {"Menu", "MISSION_CLOSE", "button", "close the missions"},
        {"Menu", "RANK_OPEN", "button", "open the rankings"},
        {"Menu", "RankTab_<table>", "button", "a rankings table: RankTab_gold, RankTab_gem, RankTab_jackpot, RankTab_arena"},
        {"Menu", "RankDay", "button", "today's ranking"},
        {"Menu", "RankWeek", "button", "this week's ranking"},
        {"Menu", "CloseRank", "button", "close the rankings"},
        {"Menu", "OpenShop", "button", "open the shop"},
        {"Menu", "ShowAds", "button", "watch a rewarded ad for free gems"},
        {"Menu", "PlaySlot", "button", "the slot machine (not in this build: says so)"},
        {"Menu", "FBButton", "button", "open the fan page in the browser"},
        {"Menu", "GIFTS_OPEN", "button", "open the daily gifts (opens by itself while today is unclaimed)"},
        {"Menu", "CheckInButton", "button", "check in for today (in the daily gifts)"},
        {"Menu", "ShareButton", "button", "share (in the daily gifts)"},
        {"Menu", "GIFTS_CLOSE", "button", "close the daily gifts"},
        {"Menu", "VIP_OPEN", "button", "open the VIP levels"},
        {"Menu", "VIP_CLOSE", "button", "close the VIP levels"},
        {"Menu", "GIFTCODE_OPEN", "button", "open the gift-code window"},
        {"Menu", "CopyCode", "button", "copy the own invitation code"},
        {"Menu", "btnInvitation", "button", "enter a friend's invitation code"},
        {"Menu", "btnEventCode", "button", "enter a gift code"},
        {"Menu", "inputGiftcode", "field", "the code to redeem"},
        {"Menu", "GIFTCODE_SEND", "button", "send the code"},
        {"Menu", "GIFTCODE_INPUT_CLOSE", "button", "back from the code entry"},
        {"Menu", "GIFTCODE_CLOSE", "button", "close the gift-code window"},
        {"Menu", "OpenMail", "button", "open the mailbox"},
        {"Menu", "mailContainer/@<N>", "button", "open the Nth mail of the list, from 0 (rows are named at run time)"},
        {"Menu", "mailItem", "button", "the template of a mail row (hidden; press rows with mailContainer/@N)"},
        {"Menu", "CloseMail", "button", "close the mailbox"},
        {"Menu", "OpenEvent", "button", "open the news (opens by itself after sign-in)"},
        {"Menu", "EventItem", "button", "the template of a news row (hidden)"},
        {"Menu", "ShowAdsGetGem", "button", "watch a rewarded ad from the news"},
        {"Menu", "CloseEvent", "button", "close the news"},
        {"Menu", "ShowEventContent_CLOSE", "button", "close a news entry's page"},
        {"Menu", "CLOSE_popupDuaTOP", "button", "close the ranking-race page"},
        {"Menu", "SETTING_OPEN", "button", "open the settings"},
        {"Menu", "soundButton", "button", "sound on or off (in the settings)"},
        {"Menu", "musicButton", "button", "music on or off (in the settings)"},
        {"Menu", "languageButton", "button", "the next language (in the settings)"},
        {"Menu", "GUIDE_OPEN", "button", "open the guide (in the settings)"},
        {"Menu", "GuideTab_<page>", "button", "a guide page: GuideTab_Play, GuideTab_Guns, GuideTab_Prizes, GuideTab_Fish"},
        {"Menu", "CloseGuide", "button", "close the guide"},
        {"Menu", "GuideOdds", "button", "open the server's page of every fish's odds (the guide's Play page)"},
        {"Menu", "FAIRNESS_OPEN", "button", "open the Fairness panel: the last visit's strikes checked against the revealed seeds"},
        {"Menu", "FairnessCheck", "button", "ask the server for the seeds of periods that ended after the player left"},
        {"Menu", "FairnessOdds", "button", "open the server's page of every fish's odds"},
        {"Menu", "CloseFairness", "button", "close the Fairness panel"},
        {"Menu", "SETTING_CLOSE", "button", "close the settings"},
        {"Menu", "OKButton", "button", "OK of a pop-up message (hidden template)"},
        {"Menu", "CancelButton", "button", "Cancel of a pop-up message (hidden template)"},
        // The arena page of the lobby
        {"Menu", "ArenaTab<N>", "button", "pick the Nth stake, from 0"},
        {"Menu", "JoinRoomArena", "button", "join the queue of the picked stake"},
        {"Menu", "OPEN_Rules", "button", "the arena's rules"},
        {"Menu", "Out_Arena", "button", "leave the queue"},
        {"Menu", "ARENA_CLOSE", "button", "close the arena page"},
        // Coin and gem rooms
        {"PlayCoin PlayGem", "AutoFireButton", "button", "automatic fire on or off"},
        {"PlayCoin PlayGem", "PreGunButton", "button", "a cheaper bullet"},
        {"PlayCoin PlayGem", "NextGunButton", "button", "a dearer bullet"},
        {"PlayCoin PlayGem", "ArrowButton", "button", "show or hide the side buttons"},
        {"PlayCoin PlayGem", "SoundButton", "button", "sound on or off"},
        {"PlayCoin PlayGem", "MusicButton", "button", "music on or off"},
        {"PlayCoin PlayGem", "ChatButton", "button", "open the chat"},
        {"PlayCoin PlayGem", "ChatInput", "field", "a chat line"},
        {"PlayCoin PlayGem", "ChatSendButton", "button", "send the chat line"},
        {"PlayCoin PlayGem", "QuickChatButton", "button", "the quick phrases"},
        {"PlayCoin PlayGem", "quickChat<N>", "button", "send the Nth quick phrase, from 1"},
        {"PlayCoin PlayGem", "quickChatEntry", "button", "the template of a quick phrase (hidden)"},
        {"PlayCoin PlayGem", "EmoButton", "button", "the emoji"},
        {"PlayCoin PlayGem", "emo_<name>", "button", "send an emoji: emo_smile, emo_laugh, emo_wink, emo_cool, emo_sad, emo_angry, emo_love, emo_wow"},
        {"PlayCoin PlayGem", "emoEntry", "button", "the template of an emoji (hidden)"},
        {"PlayCoin PlayGem", "ChatCloseButton", "button", "close the chat"},
        {"PlayCoin PlayGem", "GunVipButton", "button", "open the VIP guns"},
        {"PlayCoin PlayGem", "GunVip<N>", "button", "take VIP gun N, 1 to 4 (the VIP level must allow it)"},
        {"PlayCoin PlayGem", "GunVipOffButton", "button", "back to the normal gun"},
        {"PlayCoin PlayGem", "CloseButton", "button", "close the VIP guns"},
        {"PlayCoin PlayGem", "SkillButton", "button", "the template of a skill button (hidden)"},
        {"PlayCoin PlayGem", "Skill_<id>", "button", "use a skill: Skill_lightning (then pickfish), Skill_freeze, Skill_frenzy; shown once the skill list arrives"},
        {"PlayCoin PlayGem", "SkillCancel", "button", "beside a skill of the player's that runs: end it early (asks first: then btnOk)"},
        {"PlayCoin PlayGem", "OutRoomButton", "button", "leave the room (asks first: waitmessage, then btnOk)"},
        {"PlayCoin PlayGem", "BackHomeButton", "button", "OK on the visit's summary: back to the lobby"},
        // The arena match
        {"Arena", "AutoFireButton", "button", "automatic fire on or off"},
        {"Arena", "OutRoomButton", "button", "forfeit the match (asks first)"},
        {"Arena", "BackMenuButton", "button", "on the result: back to the lobby"},
        {"Arena", "PlayAgainButton", "button", "on the result: queue again"},
        // Kept through every scene
        {"any", "btnOk", "button", "OK of the message box"},
        {"any", "btnCancel", "button", "Cancel of the message box"},
        {"any", "smartOK", "button", "OK of the quiz box"},
        {"any", "SmartCancel", "button", "Cancel of the quiz box"},
        {"any", "SmartAnswerInput", "field", "the quiz box's answer"},
        {"any", "accept", "button", "accept an arena invitation (shown 4 s, in the lobby)"},
        {"any", "decline", "button", "decline an arena invitation"},
        {"any", "BuyItem<N>", "button", "buy the shop's Nth product, from 0 (the store's dialog follows)"},
        {"any", "PRESS_QuyenLoi", "button", "the shop's VIP benefits page"},
        {"any", "VIP_btnPre", "button", "the previous VIP level's benefits"},
        {"any", "VIP_btnNext", "button", "the next VIP level's benefits"},
        {"any", "PRESS_CuaHang", "button", "back from the VIP benefits to the shop"},
        {"any", "CloseShop", "button", "close the shop"},
        {"any", "btnStoreBuy", "button", "the test store's dialog: buy"},
        {"any", "btnStoreCancel", "button", "the test store's dialog: cancel"},
        {"any", "btnStoreDecline", "button", "the test store's dialog: the payment is declined"},
        {"any", "btnAdClose", "button", "close an ad (a rewarded one before its end pays nothing)"},
    };
    return table;
}

// Walks pattern and name side by side with one index each. A fixed character has to be equal, case
// included; a bracketed part takes a run of one or more letters, digits or "_". For "BuyItem<N>"
// and "BuyItem12", the seven fixed characters match, the bracketed part takes "12", both indexes
// reach the end and the result is true. "BuyItem" alone fails because nothing is left for the
// bracketed part. There is no backtracking: once a run has been taken, it is not shortened to make
// a later part fit.
bool NameFits(std::string_view pattern, std::string_view name) {
    std::size_t p = 0, n = 0;
    while (p < pattern.size()) {
        if (pattern[p] == '<') {
            const auto close = pattern.find('>', p);
            // A "<" without its ">" makes the whole pattern fit nothing, rather than being
            // compared as an ordinary character.
            if (close == std::string_view::npos) return false;
            p = close + 1;
            // The run-time part reaches up to the next fixed character of the pattern.
            const char stop = p < pattern.size() ? pattern[p] : '\0';
            // Remembers where the run starts, so that an empty run can be told from a taken one
            // after the loop.
            const std::size_t from = n;
            // The run ends at the pattern's next fixed character, at the end of the name, or at
            // the first character that is not a letter, digit or "_". When the bracketed part
            // closes the pattern, as it does in each such row of the table, the stop character is
            // a null, which the letter and digit test would refuse anyway, so the run goes as far
            // as those characters reach. The ranges are spelled out, so the locale has no
            // influence on what counts as a letter.
            while (n < name.size() && name[n] != stop && name[n] != '/' &&
                   ((name[n] >= 'a' && name[n] <= 'z') || (name[n] >= 'A' && name[n] <= 'Z') ||
                    (name[n] >= '0' && name[n] <= '9') || name[n] == '_'))
                ++n;
            // At least one character is required: "mailContainer/@" does not fit
            // "mailContainer/@<N>", while "mailContainer/@0" does. It also means that the
            // pattern's own text is no match for itself, since "<" cannot be part of a run.
            if (n == from) return false;
            continue;
        }
        // The length test comes first, because the name may end before the pattern does and must
        // not be read past its end.
        if (n >= name.size() || name[n] != pattern[p]) return false;
        ++p;
        ++n;
    }
    // The pattern is used up here, so a name with characters left over does not fit: "CloseShop2"
    // is refused by "CloseShop".
    return n == name.size();
}

namespace {

// Tells whether a row belongs to a scene, taking the row's scene string as a list of words. An
// unknown scene name is no error: it simply matches the "any" rows and nothing else.
bool InScene(const ControlDoc& c, std::string_view scene) {
    const std::string_view scenes = c.scenes;
    // An empty scene means no filter at all. It has to be settled here, since searching for an
    // empty text would match at every position in the loop below.
    if (scene.empty() || scenes == "any") return true;
    // A hit counts only as a whole word, bounded by a space or an end of the string. In "PlayCoin
    // PlayGem", "PlayGem" is found at 9, with a space at 8 and the string ending at 16, so it
    // passes. "Play" is found at 0 and at 9, but is followed by "C" and "G", so both hits are
    // dropped. Going on from the next position is what lets a later word match after an earlier
    // partial hit.
    for (std::size_t at = scenes.find(scene); at != std::string_view::npos; at = scenes.find(scene, at + 1)) {
        const bool starts = at == 0 || scenes[at - 1] == ' ';
        const bool ends = at + scene.size() == scenes.size() || scenes[at + scene.size()] == ' ';
        if (starts && ends) return true;
    }
    return false;
}

}  // namespace

// Keeps the order of the table, so rows that are grouped there stay together in the result. An
// empty scene returns every row; "Start", which no row names, returns just the "any" rows.
std::vector<const ControlDoc*> ControlsOf(std::string_view scene) {
    std::vector<const ControlDoc*> out;
    for (const ControlDoc& c : Controls())
        if (InScene(c, scene)) out.push_back(&c);
    return out;
}

// Expects the name of a real object, such as "BuyItem3", not the pattern. The scene decides
// between rows of the same name: "AutoFireButton" in "Arena" gives the arena's row, and with an
// empty scene the coin and gem rooms' row, which stands earlier. The result is null when nothing
// fits, so it has to be tested before use.
const ControlDoc* FindControl(std::string_view scene, std::string_view name) {
    for (const ControlDoc& c : Controls())
        if (InScene(c, scene) && NameFits(c.name, name)) return &c;
    return nullptr;
}

}  // namespace finshot::bot
