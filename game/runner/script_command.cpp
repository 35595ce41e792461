/*
 * Turns lines of script text into Command values and describes bad input in words; it runs
 * nothing. ReadScriptLine takes bytes up to a newline, ParseCommand screens the line and parses
 * its JSON, and ParseObject looks up "do" and checks the other fields through a Fields object.
 * Fields keeps the first problem, after which its typed getters return nothing, so each command's
 * checks can follow one another without a test in between. A Command is handed out only if no
 * check failed.
 */
#include "game/runner/script_command.h"

#include <charconv>
#include <cmath>
#include <initializer_list>
#include <istream>
#include <limits>

#include "engine/data/json_bounds.h"
#include "engine/input/input.h"

namespace game::runner {

namespace {

using nlohmann::json;

// Dumping as JSON escapes quotes and control characters, so a message stays on one line. The
// replace handler matters for bytes that are not valid UTF-8: by default dump throws on them.
std::string Quote(std::string_view s) {
    return json(std::string(s)).dump(-1, ' ', false, json::error_handler_t::replace);
}

// The whole text must be the number: "12a" fails because parsing stops before its end, and so do
// "+5" and " 5", which from_chars does not accept. `out` may already be changed on failure ("12a"
// leaves 12), so callers use it only after true.
bool ParseInt(std::string_view s, int& out) {
    if (s.empty()) return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

bool ParseFloat(std::string_view s, float& out) {
    if (s.empty()) return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // from_chars also accepts "inf" and "nan", which are refused here.
    return ec == std::errc() && end == s.data() + s.size() && std::isfinite(out);
}

// Splits at the first comma: "1.5,-2" gives x 1.5 and y -2, while "1,2,3" fails because "2,3" is
// not one number. x may be set even when y fails.
bool ParsePoint(std::string_view s, glm::vec2& out) {
    const size_t comma = s.find(',');
    if (comma == std::string_view::npos) return false;
    return ParseFloat(s.substr(0, comma), out.x) && ParseFloat(s.substr(comma + 1), out.y);
}

// Field checks of one command object; the first problem wins.
class Fields {
  public:
    // `obj` is kept by reference and must outlive this object; the command name is copied.
    Fields(const json& obj, std::string_view command) : obj_(obj), command_(command) {}

    const std::string& error() const { return error_; }
    bool failed() const { return !error_.empty(); }

    // Every field must be one of `allowed` (plus "do").
    void Only(std::initializer_list<const char*> allowed) {
        // nlohmann::json iterates its keys in sorted order, so of several unknown fields the first
        // in that order is reported. An empty `allowed` refuses everything but "do".
        for (auto it = obj_.begin(); it != obj_.end() && !failed(); ++it) {
            if (it.key() == "do") continue;
            bool known = false;
            for (const char* a : allowed)
                known = known || it.key() == a;
            if (!known) Fail("unknown field " + Quote(it.key()));
        }
    }

    bool Has(const char* name) const { return obj_.contains(name); }

    std::optional<long long> Integer(const char* name, long long min, long long max) {
        if (failed()) return std::nullopt;
        // Has comes first because operator[] on a const json must not be given a missing key.
        if (!Has(name)) return Fail("missing " + Quote(name)), std::nullopt;
        const json& v = obj_[name];
        long long out = 0;
        if (v.is_number_integer()) {
            // An unsigned value above the signed maximum is clamped to it. A plain cast could turn
            // it negative and slip past the range check; clamped, it fails against the smaller
            // maximum the callers pass.
            out = v.is_number_unsigned()
                      ? static_cast<long long>(std::min<uint64_t>(
                            v.get<uint64_t>(), std::numeric_limits<long long>::max()))
                      : v.get<long long>();
        } else if (v.is_number_float() && std::isfinite(v.get<double>()) &&
                   std::trunc(v.get<double>()) == v.get<double>() &&
                   std::fabs(v.get<double>()) < 9.0e18) {
            // Whole floats count as integers: 3.0 gives 3, while 3.5 is refused. The 9.0e18 bound
            // stays below 2^63 (about 9.22e18), beyond which this cast would be undefined.
            out = static_cast<long long>(v.get<double>());
        } else {
            return Fail(Quote(name) + " must be an integer"), std::nullopt;
        }
        // Both ends are inclusive.
        if (out < min || out > max)
            return Fail(Quote(name) + " must be from " + std::to_string(min) + " to " +
                        std::to_string(max)),
                   std::nullopt;
        return out;
    }

    std::optional<double> Number(const char* name, double min, double max) {
        if (failed()) return std::nullopt;
        if (!Has(name)) return Fail("missing " + Quote(name)), std::nullopt;
        const json& v = obj_[name];
        // Integers pass too, as is_number covers every JSON number type.
        if (!v.is_number() || !std::isfinite(v.get<double>()))
            return Fail(Quote(name) + " must be a number"), std::nullopt;
        const double d = v.get<double>();
        if (d < min || d > max)
            return Fail(Quote(name) + " must be from " + Format(min) + " to " + Format(max)),
                   std::nullopt;
        return d;
    }

    // Empty text is refused unless `allowEmpty` is set, as it is for a save value and an expect
    // path.
    std::optional<std::string> String(const char* name, bool allowEmpty = false) {
        if (failed()) return std::nullopt;
        if (!Has(name)) return Fail("missing " + Quote(name)), std::nullopt;
        const json& v = obj_[name];
        if (!v.is_string()) return Fail(Quote(name) + " must be a string"), std::nullopt;
        std::string s = v.get<std::string>();
        if (s.empty() && !allowEmpty) return Fail(Quote(name) + " must not be empty"), std::nullopt;
        return s;
    }

    // Errors nest from the outside in: the command, the field, then ParseTarget's own text, as in
    // "tap": "target": "cell:x:1" needs a side...
    std::optional<Target> TargetField(const char* name) {
        std::optional<std::string> text = String(name);
        if (!text) return std::nullopt;
        std::string why;
        std::optional<Target> t = ParseTarget(*text, why);
        if (!t) Fail(Quote(name) + ": " + why);
        return t;
    }

    // Later failures are ignored. The command prefix also keeps error_ non-empty whatever the
    // message, which failed() relies on.
    void Fail(std::string message) {
        if (error_.empty()) error_ = Quote(command_) + ": " + std::move(message);
    }

  private:
    static std::string Format(double d) {
        // Prints whole limits without a fraction, 600.0 as 600. The 1e15 bound keeps the cast
        // within long long; larger values such as 1e300 go through the JSON writer.
        if (std::trunc(d) == d && std::fabs(d) < 1e15)
            return std::to_string(static_cast<long long>(d));
        return json(d).dump();
    }

    const json& obj_;
    std::string command_;
    std::string error_;
};

struct CommandDef {
    const char* name;
    CommandKind kind;
};

// Maps the script's names to kinds. A new command needs a row here and a case in ParseObject's
// switch.
constexpr CommandDef kCommands[] = {
    {"frames", CommandKind::Frames},
    {"wait", CommandKind::Wait},
    {"wait_until", CommandKind::WaitUntil},
    {"tap", CommandKind::Tap},
    {"drag", CommandKind::Drag},
    {"snapshot", CommandKind::Snapshot},
    {"save_set", CommandKind::SaveSet},
    {"save_get", CommandKind::SaveGet},
    {"save_delete", CommandKind::SaveDelete},
    {"boot", CommandKind::Boot},
    {"quit", CommandKind::Quit},
    {"expect", CommandKind::Expect},
    {"play", CommandKind::Play},
    {"key", CommandKind::Key},
    {"focus", CommandKind::Focus},
    {"put", CommandKind::Put},
};

// Read in both directions: wait_until finds a condition by name, ToString a name by condition. The
// "time" row serves only ToString, as the phase lookup skips it.
constexpr std::pair<const char*, WaitCondition> kConditions[] = {
    {"Combat", WaitCondition::Combat},     {"CardsArrange", WaitCondition::CardsArrange},
    {"Powerups", WaitCondition::Powerups}, {"Transitioning", WaitCondition::Transitioning},
    {"over", WaitCondition::Over},         {"time", WaitCondition::GameTime},
};

void ParseSaveValue(Fields& f, const json& obj, Command& c) {
    int given = 0;
    for (const char* t : {"int", "float", "string"})
        given += obj.contains(t) ? 1 : 0;
    // Counted up front, so two types at once are refused instead of one silently winning: "int"
    // with "string" counts 2.
    if (given != 1) {
        f.Fail("needs exactly one of \"int\", \"float\" or \"string\"");
        return;
    }
    if (obj.contains("int")) {
        // The limits are those of int, so the cast below loses nothing.
        auto v = f.Integer("int", std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        if (v) c.value = {SaveValue::Type::Int, static_cast<int>(*v), 0.0f, {}};
    } else if (obj.contains("float")) {
        // The range keeps the cast to float from overflowing, though digits a float cannot hold
        // are rounded away.
        auto v = f.Number("float", -std::numeric_limits<float>::max(),
                          std::numeric_limits<float>::max());
        if (v) c.value = {SaveValue::Type::Float, 0, static_cast<float>(*v), {}};
    } else if (auto v = f.String("string", true)) {
        c.value = {SaveValue::Type::String, 0, 0.0f, *v};
    }
}

void ParseExpect(Fields& f, const json& obj, Command& c) {
    f.Only({"path", "equals", "min", "max", "length", "change", "same"});
    // The path may be empty but must be present.
    if (auto p = f.String("path", true)) c.expect.path = *p;
    // Any JSON value may be compared, so it is copied without a type check.
    if (obj.contains("equals")) c.expect.equals = obj["equals"];
    if (f.Has("min"))
        if (auto v = f.Number("min", -1e300, 1e300)) c.expect.min = *v;
    if (f.Has("max"))
        if (auto v = f.Number("max", -1e300, 1e300)) c.expect.max = *v;
    if (f.Has("length"))
        if (auto v = f.Integer("length", 0, std::numeric_limits<int>::max()))
            c.expect.length = static_cast<int>(*v);
    if (f.Has("change"))
        if (auto v = f.Number("change", -1e300, 1e300)) c.expect.change = *v;
    if (f.Has("same")) {
        // Only true is accepted: "same": false is an error, not a way to switch the check off.
        if (!obj["same"].is_boolean() || !obj["same"].get<bool>())
            f.Fail("\"same\" must be true");
        else
            c.expect.same = true;
    }
    // A path with no condition would check nothing, so at least one is required. The failed() test
    // comes first because a refused condition is also left unset.
    if (!f.failed() && !c.expect.equals && !c.expect.min && !c.expect.max && !c.expect.length &&
        !c.expect.change && !c.expect.same)
        f.Fail("needs \"equals\", \"min\", \"max\", \"length\" or \"change\"");
}

}  // namespace

// Cuts the text at its first colon into kind and rest: "cell:enemy:4" gives kind "cell" and rest
// "enemy:4", which is cut again into team Enemy and index 4. On failure `error` holds the quoted
// text and the reason, and nothing is returned.
std::optional<Target> ParseTarget(std::string_view text, std::string& error) {
    Target t;
    t.text = std::string(text);
    const size_t colon = text.find(':');
    const std::string_view kind = text.substr(0, colon);
    const std::string_view rest =
        colon == std::string_view::npos ? std::string_view() : text.substr(colon + 1);
    auto bad = [&](std::string why) {
        error = Quote(text) + " " + why;
        return std::nullopt;
    };
    if (colon == std::string_view::npos)
        return bad(
            "is not a target (cell:player:I, cell:enemy:I, option:K, tray:K, ui:NAME, "
            "world:X,Y, screen:X,Y)");
    if (kind == "cell") {
        t.kind = Target::Kind::Cell;
        const size_t c2 = rest.find(':');
        const std::string_view team = rest.substr(0, c2);
        if (team == "player")
            t.team = CharacterTeam::Player;
        else if (team == "enemy")
            t.team = CharacterTeam::Enemy;
        else
            return bad("needs a side, player or enemy (cell:player:I)");
        // The missing second colon must be tested first: npos + 1 wraps to 0, and the substr would
        // then take the whole rest as the index.
        if (c2 == std::string_view::npos || !ParseInt(rest.substr(c2 + 1), t.index) || t.index < 0)
            return bad("needs a cell index, a non-negative integer (cell:player:I)");
    } else if (kind == "option" || kind == "tray") {
        t.kind = kind == "option" ? Target::Kind::Option : Target::Kind::Tray;
        if (!ParseInt(rest, t.index) || t.index < 0)
            return bad("needs a non-negative integer (" + std::string(kind) + ":K)");
    } else if (kind == "ui") {
        t.kind = Target::Kind::Ui;
        if (rest.empty()) return bad("needs an object name (ui:NAME)");
        // Everything after the first colon is the name, so "ui:a:b" names "a:b".
        t.name = std::string(rest);
    } else if (kind == "world" || kind == "screen") {
        t.kind = kind == "world" ? Target::Kind::World : Target::Kind::Screen;
        if (!ParsePoint(rest, t.point))
            return bad("needs two numbers (" + std::string(kind) + ":X,Y)");
    } else {
        return bad("has an unknown kind " + Quote(kind) +
                   " (cell, option, tray, ui, world or screen)");
    }
    return t;
}

// Gives "?" for a condition without a row in the table.
std::string_view ToString(WaitCondition condition) {
    for (const auto& [name, c] : kConditions)
        if (c == condition) return name;
    return "?";
}

namespace {

ParsedLine ParseObject(const json& obj);

}  // namespace

ParsedLine ParseCommand(std::string_view line) {
    ParsedLine out;
    size_t first = line.find_first_not_of(" \t\r\n");
    // Blank and comment lines are skipped before any other check, so neither the length limit nor
    // the JSON rules apply to them.
    if (first == std::string_view::npos || line[first] == '#') {
        out.skip = true;
        return out;
    }
    if (line.size() > kMaxLineBytes) {
        out.error = "longer than " + std::to_string(kMaxLineBytes) + " bytes";
        return out;
    }
    // Runs on the raw text before parsing, so a value nested too deeply is never built. The offset
    // counts from 0 and the message from 1.
    if (auto at = engine::FindNestingBeyond(line, kMaxNesting)) {
        out.error = "nesting deeper than " + std::to_string(kMaxNesting) + " (at byte " +
                    std::to_string(*at + 1) + ")";
        return out;
    }
    json obj;
    try {
        obj = json::parse(line.begin(), line.end());
    } catch (const json::parse_error& e) {
        // The parser counts bytes from 1 and reports one past the end when input runs out: for the
        // 6 bytes {"do": it gives 7, which is more than 6.
        out.error = e.byte > line.size()
                        ? "not valid JSON (the line ends too early)"
                        : "not valid JSON (at byte " + std::to_string(e.byte) + ")";
        // Raised for numbers such as 1e999, which are well formed but do not fit a double.
        return out;
    } catch (const json::out_of_range&) {
        out.error = "not valid JSON (a number beyond the range of a double)";
        return out;
    } catch (const std::exception& e) {
        out.error = std::string("not valid JSON (") + e.what() + ")";
        return out;
    }
    // Reading the fields checks every type before use; this is the net under that, so no field
    // of any type can end the run.
    try {
        return ParseObject(obj);
    } catch (const std::exception& e) {
        out.error = std::string("cannot be read: ") + e.what();
        return out;
    }
}

namespace {

// Checks "do" by hand, as Fields needs the command's name for its messages. The switch then fills
// a Command, possibly only in part; the failed() test at the end keeps a partly filled one from
// getting out.
ParsedLine ParseObject(const json& obj) {
    ParsedLine out;
    if (!obj.is_object()) {
        out.error = "a command must be a JSON object like {\"do\":\"snapshot\"}";
        return out;
    }
    if (!obj.contains("do")) {
        out.error = "missing \"do\"";
        return out;
    }
    if (!obj["do"].is_string()) {
        out.error = "\"do\" must be a string";
        return out;
    }
    const std::string name = obj["do"].get<std::string>();
    const CommandDef* setup = nullptr;
    for (const CommandDef& s : kCommands)
        if (name == s.name) setup = &s;
    if (!setup) {
        out.error = "unknown command " + Quote(name);
        return out;
    }

    Command c;
    c.kind = setup->kind;
    Fields f(obj, name);
    switch (c.kind) {
        case CommandKind::Frames:
            f.Only({"n"});
            if (auto n = f.Integer("n", 0, kMaxFrames)) c.frames = static_cast<int>(*n);
            break;
        case CommandKind::Wait:
            f.Only({"seconds"});
            if (auto s = f.Number("seconds", 0.0, kMaxSeconds)) {
                c.seconds = *s;
                // Converts at 60 frames a second, rounded to the nearest: 0.5 s gives 30 frames,
                // 0.01 s gives 1 and 0.008 s gives 0.
                c.frames = static_cast<int>(std::llround(*s * 60.0));
            }
            break;
        case CommandKind::WaitUntil: {
            f.Only({"phase", "time", "max_seconds"});
            if (f.Has("time")) {
                // Once this fails, the Number call below returns nothing and the condition is left
                // alone.
                if (f.Has("phase")) f.Fail("needs \"phase\" or \"time\", not both");
                if (auto t = f.Number("time", 0.0, kMaxSeconds)) {
                    c.condition = WaitCondition::GameTime;
                    c.gameTime = *t;
                }
            } else if (auto p = f.String("phase")) {
                bool found = false;
                // Skips the GameTime row, so {"phase":"time"} is refused; a time is given through
                // its own field.
                for (const auto& [cname, cond] : kConditions)
                    if (*p == cname && cond != WaitCondition::GameTime) {
                        c.condition = cond;
                        found = true;
                    }
                if (!found)
                    f.Fail(
                        "\"phase\" must be Combat, CardsArrange, Powerups, Transitioning or "
                        "over, not " +
                        Quote(*p));
            }
            // The default goes in first and a given value replaces it. The same pattern sets the
            // drag's seconds.
            c.maxSeconds = kDefaultWaitUntilSeconds;
            if (f.Has("max_seconds"))
                if (auto s = f.Number("max_seconds", 0.0, kMaxSeconds)) c.maxSeconds = *s;
            break;
        }
        case CommandKind::Tap:
            f.Only({"target"});
            if (auto t = f.TargetField("target")) c.target = *t;
            break;
        case CommandKind::Drag:
            f.Only({"from", "to", "seconds", "release"});
            if (f.Has("release")) {
                if (!obj["release"].is_boolean())
                    f.Fail("\"release\" must be true or false");
                else
                    c.release = obj["release"].get<bool>();
            }
            // The start of a drag is stored in the same member as the target of a tap; only the
            // end has its own.
            if (auto t = f.TargetField("from")) c.target = *t;
            if (auto t = f.TargetField("to")) c.to = *t;
            c.seconds = kDefaultDragSeconds;
            if (f.Has("seconds"))
                if (auto s = f.Number("seconds", 0.0, kMaxSeconds)) c.seconds = *s;
            break;
        case CommandKind::SaveSet:
            f.Only({"key", "int", "float", "string"});
            if (auto k = f.String("key")) c.key = *k;
            if (!f.failed()) ParseSaveValue(f, obj, c);
            break;
        case CommandKind::SaveGet:
            f.Only({"key", "equals"});
            if (auto k = f.String("key")) c.key = *k;
            // Optional and of any JSON type, so it is copied as it stands.
            if (obj.contains("equals")) c.equals = obj["equals"];
            break;
        case CommandKind::SaveDelete:
            f.Only({"key"});
            if (auto k = f.String("key")) c.key = *k;
            break;
        case CommandKind::Expect:
            ParseExpect(f, obj, c);
            break;
        case CommandKind::Snapshot:
            f.Only({"fields"});
            if (f.Has("fields")) {
                const json& v = obj["fields"];
                // An explicit empty list is an error, while leaving the field out keeps c.fields
                // empty.
                if (!v.is_array() || v.empty()) {
                    f.Fail("\"fields\" must be a list of snapshot field names");
                    break;
                }
                for (const json& e : v) {
                    if (!e.is_string() || e.get<std::string>().empty()) {
                        f.Fail("\"fields\" must be a list of snapshot field names");
                        // Leaves only the loop. Names already added do no harm, since a failed
                        // command is not handed out.
                        break;
                    }
                    c.fields.push_back(e.get<std::string>());
                }
            }
            break;
        case CommandKind::Play:
            f.Only({"seconds"});
            if (auto s = f.Number("seconds", 0.0, kMaxSeconds)) {
                c.seconds = *s;
                c.frames = static_cast<int>(std::llround(*s * 60.0));
            }
            break;
        case CommandKind::Key:
            f.Only({"key"});
            if (auto k = f.String("key")) {
                c.keyName = *k;
                // The lookup only validates: the command carries the name, not the key.
                if (engine::KeyFromName(*k) == engine::Key::Unknown)
                    f.Fail("unknown key " + Quote(*k) + " (Escape, Space, A, F3...)");
            }
            break;
        case CommandKind::Focus:
            f.Only({"on"});
            // Unlike the optional flags of boot and drag, this one is required.
            if (!obj.contains("on") || !obj["on"].is_boolean())
                f.Fail("needs \"on\", true or false");
            else
                c.focused = obj["on"].get<bool>();
            break;
        case CommandKind::Put:
            f.Only({"at", "building", "level"});
            if (auto t = f.String("at")) {
                std::string why;
                if (auto target = ParseTarget(*t, why))
                    c.target = *target;
                else
                    f.Fail("\"at\": " + why);
            }
            if (auto b = f.String("building")) c.building = *b;
            if (f.Has("level"))
                if (auto v = f.Integer("level", 1, 100)) c.level = static_cast<int>(*v);
            break;
        case CommandKind::Boot:
            f.Only({"guided"});
            if (obj.contains("guided")) {
                if (!obj["guided"].is_boolean())
                    f.Fail("\"guided\" must be true or false");
                else
                    c.guided = obj["guided"].get<bool>();
            }
            break;
        case CommandKind::Quit:
            // Refuses every field except "do".
            f.Only({});
            break;
    }
    if (f.failed()) {
        out.error = f.error();
        return out;
    }
    out.command = std::move(c);
    return out;
}

}  // namespace

// Reads one line without its newline. A last line without a newline still counts: "abc" at the end
// of input gives Line, and the next call gives End. `readError` is set only when a read throws,
// which tells a failure from a normal end.
LineRead ReadScriptLine(std::istream& in, std::string& line, std::string* readError) {
    line.clear();
    std::streambuf* buf = in.rdbuf();
    if (!buf) {
        in.setstate(std::ios::badbit);
        return LineRead::End;
    }
    bool any = false;
    try {
        for (;;) {
            // Reads straight from the buffer, past the stream's own functions, so the eof and bad
            // bits have to be set by hand here.
            const int c = buf->sbumpc();
            if (c == std::char_traits<char>::eof()) {
                in.setstate(std::ios::eofbit);
                return any ? LineRead::Line : LineRead::End;
            }
            any = true;
            // A '\r' before the newline stays in `line`; ParseCommand and the JSON parser treat it
            // as white space. The rest of an overlong line is consumed but not stored, so memory
            // stays bounded and the next call starts on the next line.
            if (c == '\n') return LineRead::Line;
            // One byte past the limit is enough for ParseCommand to refuse the line.
            if (line.size() <= kMaxLineBytes) line.push_back(static_cast<char>(c));
        }
    } catch (const std::exception& e) {
        // A file stream throws on a failed read (a directory, an I/O error).
        if (readError) {
            // Prefers the system's message when the exception carries a non-zero error code, and
            // falls back to what() otherwise.
            auto* failure = dynamic_cast<const std::ios_base::failure*>(&e);
            *readError = failure && failure->code().value() != 0 ? failure->code().message()
                                                                 : std::string(e.what());
        }
        // Bytes read before the failure stay in `line`, but End tells the caller not to use them.
        in.setstate(std::ios::badbit);
        return LineRead::End;
    }
}

}  // namespace game::runner
