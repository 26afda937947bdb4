#include "couriers/pickup_message.h"

#include <algorithm>
#include <memory>

#include "couriers/courier_directory.h"
#include "couriers/folded_text.h"
#include "couriers/pickup_code.h"
#include "regex/regex_engine.h"

namespace {

// Shortest run of digits alone taken for a tracking number.
constexpr size_t kFewestDigits = 12;
// Runs longer than any tracking number are not looked up.
constexpr size_t kLongestNumber = 40;
// Words that announce a number other than a tracking number, when they stand
// right before a digit run (only a colon, spaces, #, 号, 码, 为 or 是 between).
constexpr std::u16string_view kAnnouncesAnotherNumber[] = {
    u"订单", u"订单编", u"交易", u"流水", u"商户单", u"电话", u"手机", u"联系",
    u"热线", u"客服", u"致电", u"拨打", u"来电", u"座机",
};
constexpr std::u16string_view kBetweenWordAndNumber = u" :#号码为是";

bool IsAsciiAlnum(char16_t unit) {
  return (unit >= u'0' && unit <= u'9') || (unit >= u'A' && unit <= u'Z') ||
         (unit >= u'a' && unit <= u'z');
}

bool IsAscii(std::u16string_view units) {
  return std::all_of(units.begin(), units.end(), [](char16_t unit) { return unit < 0x80; });
}

struct TailPatterns {
  std::unique_ptr<RegexEngine> afterStars =
      RegexEngine::Compile(u"\\*+\\s*(\\d{4,8})(?!\\d)", false);
  std::unique_ptr<RegexEngine> numberTail = RegexEngine::Compile(
      u"(?:运单号?|快递单号?|单号)的?尾号\\s*(?:为|是)?\\s*:?\\s*(\\d{4,8})(?!\\d)", false);
  std::unique_ptr<RegexEngine> parcelTail = RegexEngine::Compile(
      u"(?<!手机|电话|号码|机号)尾号\\s*(?:为|是)?\\s*:?\\s*(\\d{4,8})(?!\\d)"
      u"[^,.;!?\\s，。；！？]{0,8}?(?:包裹|快递|快件)",
      false);
};

const TailPatterns& Tails() {
  static const TailPatterns patterns;
  return patterns;
}

// A courier's name or alias as it may stand in a folded message.
struct CourierKey {
  std::u16string text;
  const Courier* courier;
  bool ascii;
};

std::vector<CourierKey> KeysOf(const CourierDirectory& directory) {
  std::vector<CourierKey> keys;
  for (const Courier& courier : directory.Couriers()) {
    auto add = [&](const std::string& key) {
      std::u16string folded = Fold_Text(key);
      if (!folded.empty()) keys.push_back({folded, &courier, IsAscii(folded)});
    };
    add(courier.name);
    for (const std::string& alias : courier.aliases) add(alias);
  }
  return keys;
}

// An ASCII key counts only as a word of its own, not inside another one.
bool StandsAlone(std::u16string_view text, size_t begin, size_t end) {
  return (begin == 0 || !IsAsciiAlnum(text[begin - 1])) &&
         (end >= text.size() || !IsAsciiAlnum(text[end]));
}

// The couriers the message names, each once, in order. Where names overlap
// the longest wins (中通快运 is not 中通, 邮政EMS is not 邮政).
std::vector<const Courier*> NamedCouriers(std::u16string_view text,
                                          const std::vector<CourierKey>& keys) {
  struct Mention {
    size_t begin, end;
    const Courier* courier;
  };
  std::vector<Mention> mentions;
  for (const CourierKey& key : keys) {
    // Short ASCII aliases (SF, JD, UC) are letters of tracking numbers and words.
    if (key.ascii && key.text.size() < 3) continue;
    for (size_t at = text.find(key.text); at != std::u16string_view::npos;
         at = text.find(key.text, at + 1)) {
      size_t end = at + key.text.size();
      if (!key.ascii || StandsAlone(text, at, end)) mentions.push_back({at, end, key.courier});
    }
  }
  std::sort(mentions.begin(), mentions.end(), [](const Mention& a, const Mention& b) {
    return a.begin != b.begin ? a.begin < b.begin : a.end > b.end;
  });
  std::vector<const Courier*> named;
  size_t coveredTo = 0;
  for (const Mention& mention : mentions) {
    if (mention.begin < coveredTo) continue;
    coveredTo = mention.end;
    if (std::find(named.begin(), named.end(), mention.courier) == named.end())
      named.push_back(mention.courier);
  }
  return named;
}

// The courier whose name or alias ends right before position (spaces skipped).
const Courier* CourierEndingAt(std::u16string_view text, size_t position,
                               const std::vector<CourierKey>& keys) {
  while (position > 0 && text[position - 1] == u' ') --position;
  const CourierKey* best = nullptr;
  for (const CourierKey& key : keys) {
    if (key.text.size() > position) continue;
    size_t begin = position - key.text.size();
    if (text.substr(begin, key.text.size()) != key.text) continue;
    if (key.ascii && begin > 0 && IsAsciiAlnum(text[begin - 1])) continue;
    if (!best || key.text.size() > best->text.size()) best = &key;
  }
  return best ? best->courier : nullptr;
}

bool AnnouncesAnotherNumber(std::u16string_view text, size_t runStart) {
  size_t end = runStart;
  while (end > 0 && kBetweenWordAndNumber.find(text[end - 1]) != std::u16string_view::npos) --end;
  std::u16string_view before = text.substr(0, end);
  return std::any_of(std::begin(kAnnouncesAnotherNumber), std::end(kAnnouncesAnotherNumber),
                     [&](std::u16string_view word) {
                       return before.size() >= word.size() &&
                              before.substr(before.size() - word.size()) == word;
                     });
}

struct Placed {
  size_t position;
  size_t index;  // in numbers (first) or tails (after them)
};

// The tracking numbers of the text, at the place each first stands.
void ReadNumbers(std::u16string_view text, const CourierDirectory& directory,
                 const Courier* namedCourier, MessageReading& reading,
                 std::vector<Placed>& anchors) {
  size_t at = 0;
  while (at < text.size()) {
    if (!IsAsciiAlnum(text[at])) {
      ++at;
      continue;
    }
    size_t end = at;
    while (end < text.size() && IsAsciiAlnum(text[end])) ++end;
    const std::u16string_view run = text.substr(at, end - at);
    const size_t runStart = at;
    at = end;

    const bool digitsOnly =
        std::all_of(run.begin(), run.end(), [](char16_t unit) { return unit <= u'9'; });
    if (run.size() > kLongestNumber || (digitsOnly && run.size() < kFewestDigits)) continue;
    std::string number = Fold_Ascii(run);
    for (char& c : number) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - ('a' - 'A'));
    }
    std::vector<CourierGuess> guesses = directory.Guess(number);
    if (guesses.empty()) continue;
    const bool sure = guesses.front().sure;
    if (!sure && AnnouncesAnotherNumber(text, runStart)) continue;
    bool known = std::any_of(reading.numbers.begin(), reading.numbers.end(),
                             [&](const NumberInMessage& found) { return found.number == number; });
    if (known) continue;

    NumberInMessage found;
    found.number = std::move(number);
    for (const CourierGuess& guess : guesses) found.guesses.push_back(guess.courier->kuaidi100Code);
    if (sure) {
      found.courier = guesses.front().courier->kuaidi100Code;
    } else if (namedCourier) {
      found.courier = namedCourier->kuaidi100Code;
    }
    anchors.push_back({runStart, reading.numbers.size()});
    reading.numbers.push_back(std::move(found));
  }
}

// The tails the text names, with their courier where it says.
std::vector<std::pair<size_t, TailInMessage>> ReadTails(std::u16string_view text,
                                                        const std::vector<CourierKey>& keys,
                                                        const Courier* namedCourier) {
  std::vector<std::pair<size_t, TailInMessage>> tails;
  auto add = [&](size_t position, std::u16string_view digits, const Courier* courier) {
    TailInMessage tail;
    tail.courier = courier ? courier->kuaidi100Code : std::string();
    tail.tailDigits = Fold_Ascii(digits);
    for (const auto& [place, known] : tails) {
      if (known.tailDigits == tail.tailDigits) return;
    }
    tails.emplace_back(position, std::move(tail));
  };
  if (const RegexEngine* stars = Tails().afterStars.get()) {
    RegexSpans spans = stars->FindAll(text, true);
    for (int m = 0; m < spans.MatchCount(); ++m) {
      const int* match = spans.Match(m);
      // Without a courier's name before them, stars mask a phone or a name.
      if (const Courier* courier = CourierEndingAt(text, match[0], keys))
        add(match[0], text.substr(match[2], match[3] - match[2]), courier);
    }
  }
  for (const RegexEngine* engine : {Tails().numberTail.get(), Tails().parcelTail.get()}) {
    if (!engine) continue;
    RegexSpans spans = engine->FindAll(text, true);
    for (int m = 0; m < spans.MatchCount(); ++m) {
      const int* match = spans.Match(m);
      add(match[0], text.substr(match[2], match[3] - match[2]), namedCourier);
    }
  }
  std::sort(tails.begin(), tails.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  return tails;
}

bool EndsANumber(const std::vector<NumberInMessage>& numbers, const std::string& digits) {
  return std::any_of(numbers.begin(), numbers.end(), [&](const NumberInMessage& found) {
    const std::string& number = found.number;
    return number.size() > digits.size() &&
           number.compare(number.size() - digits.size(), std::string::npos, digits) == 0;
  });
}

size_t Distance(size_t a, size_t b) { return a > b ? a - b : b - a; }

// Index of the place in list nearest to position (the first of equals).
size_t Nearest(const std::vector<size_t>& list, size_t position) {
  size_t best = 0;
  for (size_t i = 1; i < list.size(); ++i) {
    if (Distance(list[i], position) < Distance(list[best], position)) best = i;
  }
  return best;
}

// Whether codes and anchors (both in text order) pair one to one, each the
// other's nearest.
bool PairsInOrder(const std::vector<size_t>& codes, const std::vector<size_t>& anchors) {
  if (codes.empty() || codes.size() != anchors.size()) return false;
  for (size_t i = 0; i < codes.size(); ++i) {
    if (Nearest(codes, anchors[i]) != i || Nearest(anchors, codes[i]) != i) return false;
  }
  return true;
}

}  // namespace

MessageReading Message_Read(std::string_view utf8, const CourierDirectory& directory) {
  MessageReading reading;
  const std::u16string text = Fold_Text(utf8);
  const std::vector<CourierKey> keys = KeysOf(directory);
  const std::vector<const Courier*> named = NamedCouriers(text, keys);
  const Courier* namedCourier = named.size() == 1 ? named.front() : nullptr;
  if (namedCourier) reading.namedCourier = namedCourier->kuaidi100Code;

  std::vector<Placed> anchors;
  ReadNumbers(text, directory, namedCourier, reading, anchors);

  // A tail that ends a number the message gives in full adds nothing.
  std::vector<std::pair<size_t, TailInMessage>> tails;
  for (auto& [position, tail] : ReadTails(text, keys, namedCourier)) {
    if (!EndsANumber(reading.numbers, tail.tailDigits)) {
      anchors.push_back({position, reading.numbers.size() + tails.size()});
      tails.emplace_back(position, std::move(tail));
    }
  }
  std::sort(anchors.begin(), anchors.end(),
            [](const Placed& a, const Placed& b) { return a.position < b.position; });

  const std::vector<PickupCodeAt> codes = PickupCode_FindAll(text);
  std::vector<size_t> codePlaces, anchorPlaces;
  for (const PickupCodeAt& code : codes) {
    reading.pickupCodes.push_back(code.code);
    codePlaces.push_back(code.position);
  }
  for (const Placed& anchor : anchors) anchorPlaces.push_back(anchor.position);

  if (PairsInOrder(codePlaces, anchorPlaces)) {
    for (size_t i = 0; i < anchors.size(); ++i) {
      const size_t index = anchors[i].index;
      if (index < reading.numbers.size()) {
        reading.numbers[index].pickupCode = codes[i].code;
      } else {
        tails[index - reading.numbers.size()].second.pickupCode = codes[i].code;
      }
    }
  }
  for (auto& [position, tail] : tails) {
    if (!tail.pickupCode.empty()) reading.tails.push_back(std::move(tail));
  }
  return reading;
}
