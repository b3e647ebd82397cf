#pragma once
// Reading one IRC line of the Twitch chat (IRCv3 tags, prefix, command, parameters) and building the chat
// message of a PRIVMSG. Pure functions: no I/O, no clock, no log; malformed input never fails, it ends
// up as an empty field, an ignored command or a skipped badge, emote or range.
//   @badges=vip/1;color=#FF0000;emotes=25:0-4;... :login!login@login.tmi.twitch.tv PRIVMSG #chaine :Kappa

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "features/chat/twitch/irc/evenements.hpp"

namespace chat {

// Tag name → value, exactly as received (IRCv3 escapes are not decoded).
using TagsIrc = std::map<std::string, std::string, std::less<>>;

struct MessageIrc {
    std::string prefix;                   // without its colon; empty when the line has none
    std::string command;                  // as received, no case folding; empty when none
    std::vector<std::string> params;      // the middle parameters
    std::optional<std::string> trailing;  // what follows the first " :"; absent when none
};

// The tag list (between the "@" and the first space): pieces split at every ";", each at its first "=";
// a piece without "=" has the value ""; a name seen again takes the later value.
TagsIrc parser_tags_irc(std::string_view texte);

// The rest of a line after its tags: Unicode white space trimmed at both ends, then prefix, head and
// trailing parameter; the head splits at runs of white space into the command and the middle parameters.
MessageIrc parser_message_irc(std::string_view texte);

// A line cut into its tag list and its rest: a line beginning with "@" has its tags up to the first space
// (none at all when it holds no space: the rest is then the line without its "@").
struct LigneIrc {
    TagsIrc tags;
    std::string_view reste;
};
LigneIrc separer_tags(std::string_view ligne);

struct OptionsMessage {
    std::int64_t maintenant_ms = 0;  // when "tmi-sent-ts" does not give the time
    std::string_view base_emotes;    // "https://static-cdn.jtvnw.net", without a trailing slash
};

// The chat message of a PRIVMSG, or nothing when the prefix gives no login (no prefix, or one beginning
// with "!"). Tag values that reach the page as addresses or styles are checked: an emote whose id is not
// letters, digits and "_" is skipped, a colour other than "#RRGGBB" is left empty. A "/me" text
// ("\x01ACTION …\x01") is given without its wrapper, so that the emote positions fall on its words.
std::optional<MessageChat> construire_message_chat(const TagsIrc& tags, std::string_view prefix,
                                                   const std::optional<std::string>& trailing,
                                                   const OptionsMessage& options);

// A Twitch user id that may be looked up (digits only).
bool user_id_valide(std::string_view id) noexcept;
// An emote id that may go into the emote address (ASCII letters, digits and "_").
bool emote_id_valide(std::string_view id) noexcept;
// A colour that may go into a style: "#" and six hexadecimal digits.
bool couleur_valide(std::string_view couleur) noexcept;

// "-12", "+3", "42": the whole text as a signed decimal; nothing for anything else or an overflow.
std::optional<std::int64_t> lire_i64_strict(std::string_view texte) noexcept;
// "+3", "42": the whole text as an unsigned decimal; 0 for anything else or an overflow.
std::uint64_t lire_u64_ou_zero(std::string_view texte) noexcept;

// The command of a line, tags and prefix skipped ("" when none): how the session sees a PONG.
std::string commande_de(std::string_view ligne);

}  // namespace chat
