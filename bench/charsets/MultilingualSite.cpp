/*
 * Builds a site page by page from one seeded random engine and returns each page both as encoded
 * bytes and as the UTF-8 text behind them. For a page, the main loop draws language, file type,
 * charset and declaration, then picks sentences that charset can hold. The resulting plan goes to
 * the page builder, which writes UTF-8 markup; line breaks are changed next, and the text is
 * encoded last, so bytes and truth come from the same string. All steps share the one engine, so
 * adding, dropping or moving a single draw changes what follows it for the same seed.
 */
#include "MultilingualSite.h"

#include <iconv.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace qf::bench {
namespace {

// One row of the language table. `sentences` may include some that a charset of the row cannot
// hold, since they are filtered per page, but at least one must encode in each charset listed.
// `accidentalPair` is not filtered, so it has to encode in all of the row's charsets.
struct Language {
    const char *code;  // folder and lang attribute
    std::vector<const char *> sentences;
    std::vector<const char *> charsets;  // legacy charsets its pages come in, by the names iconv knows
    const char *accidentalPair;          // a sentence whose legacy bytes hold one valid UTF-8 pair, or null
};

// The sentences never hold ASCII double quotes, '<' or '&', so they drop into attributes and CSS strings.
const std::vector<Language> kLanguages = {
    {"fr",
     {"Bienvenue sur le site de l'association des amis du théâtre.",
      "Notre équipe vous accueille du lundi au vendredi, de 9 h à 18 h.",
      "Le cœur du village bat au rythme des saisons et des fêtes.",
      "L’ŒUVRE complète est disponible pour 25 € seulement…",
      "« Où est passé l'été ? » demanda la maîtresse d'école.",
      "Le philosophe Slavoj Žižek donnera une conférence à Lyon.",
      "Une œuvre naïve, peinte à l’huile sur une toile de lin.",
      "“Le Procès” est un roman que l’on relit volontiers.",
      "Les élèves ont présenté leurs travaux au musée de la Préhistoire.",
      "Réservez votre chambre d'hôtel près de la forêt.",
      "Ça coûte cher, mais la qualité est là.",
      "Il était une fois un garçon qui rêvait de voyages lointains.",
      "Le prix comprend le petit-déjeuner et l'accès à la piscine.",
      "Nos sœurs ont ouvert une crêperie rue de la Gaîté.",
      "Écrivez-nous : nous répondons à toutes les questions.",
      "La fête de Noël aura lieu à l'église Saint-Étienne.",
      "Les œufs de Pâques sont cachés dans le jardin du château.",
      "Dernière mise à jour : décembre 2004.",
      "Téléchargez le bulletin d'adhésion et renvoyez-le signé.",
      "À bientôt, chère lectrice et cher lecteur !",
      "Le ‘bœuf bourguignon’ est servi le dimanche midi."},
     {"CP1252", "ISO-8859-1", "ISO-8859-15"},
     "Réouverture du «CAFÉ» le trois mai."},
    {"de",
     {"Herzlich willkommen auf unserer Homepage!", "Die Öffnungszeiten ändern sich während der Sommerferien.",
      "Für Rückfragen stehen wir Ihnen gerne zur Verfügung.", "Der Fußballverein grüßt alle Mitglieder und Förderer.",
      "„Über den Wolken“ ist unser Lieblingslied.", "Die Straße vor dem Rathaus wird nächste Woche gesperrt.",
      "Bitte beachten Sie die geänderten Gebühren für 2005.", "Unsere Bäckerei backt täglich frische Brötchen.",
      "Der Eintritt kostet 5 € für Erwachsene.", "Größere Gruppen melden sich bitte vorher an.",
      "Im Müllheim-Süd gibt es einen neuen Spielplatz.", "Schöne Grüße aus dem Schwarzwald!",
      "Die Jahreshauptversammlung findet im Gasthof zur Linde statt.",
      "Wir danken allen Spendern für ihre großzügige Unterstützung.", "Übersicht über alle Veranstaltungen im März.",
      "Die Kinder üben fleißig für das Weihnachtskonzert.", "Kontakt: Frau Jäger, Tel. 0761 123456.",
      "Alle Angaben ohne Gewähr."},
     {"CP1252", "ISO-8859-1", "ISO-8859-15"},
     "Das «CAFÉ» am Markt öffnet wieder."},
    {"es",
     {"¡Bienvenidos a nuestra página web!", "¿Dónde está la estación de autobuses?",
      "El niño comió una piña en la montaña.", "La reunión será el miércoles a las ocho de la tarde.",
      "Información práctica para los visitantes del museo.", "El año pasado recibimos más de mil solicitudes.",
      "La canción ganó el premio de la región.", "Los señores García y Muñoz dirigen la compañía.",
      "Última actualización: enero de 2003.", "Nuestra misión es ayudar a las familias del barrio.",
      "¿Quién quiere participar en el concurso de fotografía?", "La entrada cuesta 3 € por persona.",
      "El pingüino del zoológico tiene nombre propio.", "Por favor, rellene el formulario de inscripción.",
      "Gracias por su visita y hasta pronto.", "Aquí encontrará el menú del día y los horarios."},
     {"CP1252", "ISO-8859-1"},
     "El «CAFÉ» de la plaza abre hoy."},
    {"pl",
     {"Witamy na stronie naszej szkoły!", "Zażółć gęślą jaźń.", "Źródło wiedzy o historii naszego miasta.",
      "Łódź jest trzecim co do wielkości miastem w Polsce.", "Zapraszamy na wycieczkę w góry w przyszłą środę.",
      "Ćwiczenia odbywają się w sali gimnastycznej.", "Ogłoszenie: zebranie rodziców odbędzie się we wtorek.",
      "Prosimy o zgłaszanie uwag do sekretariatu.", "Pójdźże, kiń tę chmurność w głąb flaszy!",
      "Nasz zespół śpiewał na festiwalu w Gdańsku.", "Życzymy wszystkim wesołych świąt i szczęśliwego Nowego Roku.",
      "Ostatnia aktualizacja: październik 2004.", "Księgarnia jest czynna od poniedziałku do piątku.",
      "Mieszkańcy wsi zbudowali nowy most na rzece.", "W niedzielę odbędzie się koncert muzyki dawnej.",
      "Ślimak wędruje powoli przez ogród.", "Nagrody wręczy burmistrz Końskich.",
      "Dziękujemy za odwiedziny i zapraszamy ponownie."},
     {"CP1250", "ISO-8859-2"},
     nullptr},
    {"cs",
     {"Vítejte na stránkách naší obce!", "Příliš žluťoučký kůň úpěl ďábelské ódy.",
      "Úřední hodiny obecního úřadu jsou v pondělí a ve středu.", "Ťuk, ťuk, kdo je tam? Čert!",
      "Ďáblice leží na severním okraji Prahy.", "Nádraží bylo opraveno v roce 2003.",
      "Řeka se v zimě často zamrzne až ke břehu.", "Šťastnou cestu a brzy na shledanou!",
      "Každý čtvrtek se koná trh na náměstí.", "Naše škola pořádá zápis do prvních tříd.",
      "Kůň stál u studny a pil vodu.", "Poslední aktualizace: září 2004.",
      "Dětský den se uskuteční na hřišti za kostelem.", "Knihovna je otevřena každé úterý odpoledne.",
      "Žádáme občany o třídění odpadu.", "Děkujeme za návštěvu našich stránek."},
     {"CP1250", "ISO-8859-2"},
     nullptr},
    {"ru",
     {"Добро пожаловать на наш сайт!", "Съешь же ещё этих мягких французских булок, да выпей чаю.",
      "Широкая электрификация южных губерний даст мощный толчок подъёму сельского хозяйства.",
      "Наш клуб открыт ежедневно с десяти утра.", "Новости компании за сентябрь.", "Ёлка будет украшена к Новому году.",
      "Все права защищены.", "Подробная информация о ценах и условиях доставки.",
      "В субботу состоится концерт классической музыки.", "Пишите нам: мы ответим на все вопросы.",
      "Эта страница обновлена в марте.", "Учебный год начинается первого сентября.",
      "Цены указаны в рублях с учётом налогов.", "Экскурсия по Москве занимает три часа.",
      "Юные художники представят свои работы.", "Объявление: собрание жильцов в четверг."},
     {"CP1251", "KOI8-R"},
     nullptr},
    {"el",
     {"Καλώς ήρθατε στην ιστοσελίδα μας!", "Άνοιξη στην Αθήνα: οι πορτοκαλιές ανθίζουν.",
      "Ξεσκεπάζω την ψυχοφθόρα βδελυγμία.", "Το μουσείο είναι ανοιχτό κάθε μέρα εκτός Δευτέρας.",
      "Έλα να δεις τη θάλασσα από το μπαλκόνι.", "Όλα τα δικαιώματα διατηρούνται.", "Ή τώρα ή ποτέ, είπε ο ψαράς.",
      "Η εκδρομή στους Δελφούς θα γίνει το Σάββατο.", "Πληροφορίες για τις τιμές και τις κρατήσεις.",
      "Ώρες λειτουργίας: εννέα με πέντε.", "Τελευταία ενημέρωση: Ιούνιος 2004.", "Ευχαριστούμε για την επίσκεψή σας.",
      "Ίδρυμα Πολιτισμού και Τεχνών.", "Ύδρα, το νησί χωρίς αυτοκίνητα.", "Γράψτε μας για οποιαδήποτε ερώτηση."},
     {"CP1253", "ISO-8859-7"},
     nullptr},
    {"ja",
     {"私たちのホームページへようこそ。", "営業時間は午前十時から午後七時までです。",
      "東京駅から徒歩五分のところにあります。", "新しい商品のお知らせをご覧ください。",
      "お問い合わせはメールでお願いいたします。", "春の桜まつりは四月の第一日曜日に開催されます。",
      "このページは二〇〇四年に更新されました。", "ご来店を心よりお待ちしております。",
      "料金表とアクセス方法はこちらです。", "京都の古いお寺を訪ねる旅に出かけましょう。",
      "子供たちは公園で元気に遊んでいます。", "会員登録は無料です。", "カタカナとひらがなと漢字を使います。",
      "山田さんの写真展が開かれます。", "今日は天気がいいので散歩に行きます。", "著作権はすべて当社に帰属します。"},
     {"SHIFT_JIS", "EUC-JP"},
     nullptr},
    {"zh-CN",
     {"欢迎访问我们的网站！", "本公司成立于一九九八年，位于北京市海淀区。", "我们的产品远销欧洲和东南亚。",
      "如有疑问，请发送电子邮件与我们联系。", "学校图书馆每天开放到晚上九点。", "春节期间，商店照常营业。",
      "最新消息：新产品即将上市。", "版权所有，翻印必究。", "请填写下面的报名表。", "上海的天气今天多云转晴。",
      "感谢您的光临，欢迎再来。", "这本书讲述了一个关于友谊的故事。", "会议将于下周三下午两点举行。",
      "长城是中国最著名的名胜古迹之一。", "联系我们：电话和地址见下方。"},
     {"GBK"},
     nullptr},
    {"zh-TW",
     {"歡迎光臨本網站！", "本公司成立於一九九八年，位於臺北市。", "我們的產品銷往歐洲與東南亞。",
      "如有任何問題，請來信與我們聯絡。", "圖書館每天開放到晚上九點。", "春節期間，商店照常營業。",
      "最新消息：新產品即將上市。", "版權所有，請勿轉載。", "請填寫下面的報名表。", "臺灣的夜市小吃非常有名。",
      "感謝您的光臨，歡迎再來。", "這本書講述了一個關於友誼的故事。", "會議將於下週三下午兩點舉行。",
      "聯絡我們：電話與地址見下方。"},
     {"BIG5"},
     nullptr},
};

// The name a page's true charset goes by in the manifest (WHATWG's names), from iconv's.
std::string trueName(const std::string &iconvName)
{
    // Needs a row for each charset named in kLanguages, plus the three Unicode ones the page loop
    // picks itself.
    static const std::pair<const char *, const char *> kNames[] = {{"CP1250", "windows-1250"},
                                                                   {"CP1251", "windows-1251"},
                                                                   {"CP1252", "windows-1252"},
                                                                   {"CP1253", "windows-1253"},
                                                                   {"ISO-8859-1", "iso-8859-1"},
                                                                   {"ISO-8859-2", "iso-8859-2"},
                                                                   {"ISO-8859-7", "iso-8859-7"},
                                                                   {"ISO-8859-15", "iso-8859-15"},
                                                                   {"KOI8-R", "koi8-r"},
                                                                   {"SHIFT_JIS", "shift_jis"},
                                                                   {"EUC-JP", "euc-jp"},
                                                                   {"GBK", "gbk"},
                                                                   {"BIG5", "big5"},
                                                                   {"UTF-16LE", "utf-16le"},
                                                                   {"UTF-16BE", "utf-16be"},
                                                                   {"UTF-8", "utf-8"}};
    // The match is exact and case-sensitive, so the left column must be spelled just as in
    // kLanguages.
    for (const auto &[from, to] : kNames)
        if (iconvName == from)
            return to;
    // A charset without a row keeps iconv's spelling: "CP1254" would come back as "CP1254", not
    // "windows-1254".
    return iconvName;
}

// Labels a page in that charset is declared with when its author got it right, as browsers read them
// (a windows-1252 page declared iso-8859-1 shows correctly; a GBK page is usually declared gb2312).
std::vector<const char *> correctLabels(const std::string &iconvName)
{
    // Browsers treat iso-8859-1 as windows-1252, so both names count as right here, in two
    // spellings each to exercise case-insensitive label matching.
    if (iconvName == "CP1252")
        return {"windows-1252", "iso-8859-1", "ISO-8859-1", "Windows-1252"};
    if (iconvName == "ISO-8859-1")
        return {"iso-8859-1", "ISO-8859-1", "windows-1252"};
    // No windows-1252 here: the two differ at the euro sign, for one, which is byte A4 in
    // ISO-8859-15 and 80 in windows-1252.
    if (iconvName == "ISO-8859-15")
        return {"iso-8859-15", "ISO-8859-15"};
    // Kept apart from ISO-8859-2, although both serve Polish and Czech: Š is byte 8A in
    // windows-1250 but A9 in ISO-8859-2, so one's label would be wrong for the other.
    if (iconvName == "CP1250")
        return {"windows-1250", "Windows-1250"};
    if (iconvName == "ISO-8859-2")
        return {"iso-8859-2", "ISO-8859-2"};
    if (iconvName == "CP1251")
        return {"windows-1251", "Windows-1251"};
    if (iconvName == "KOI8-R")
        return {"koi8-r", "KOI8-R"};
    if (iconvName == "CP1253")
        return {"windows-1253"};
    if (iconvName == "ISO-8859-7")
        return {"iso-8859-7", "ISO-8859-7"};
    if (iconvName == "SHIFT_JIS")
        return {"Shift_JIS", "shift_jis", "x-sjis"};
    if (iconvName == "EUC-JP")
        return {"EUC-JP", "euc-jp"};
    if (iconvName == "GBK")
        return {"gb2312", "GB2312", "gbk"};
    if (iconvName == "BIG5")
        return {"big5", "Big5"};
    if (iconvName == "UTF-8")
        return {"utf-8", "UTF-8"};
    // Reached by UTF-16LE and UTF-16BE alike. The label does not give the byte order; the
    // byte-order mark put in front of the page does. A new charset without a branch above would
    // also end up here and be mislabelled.
    return {"utf-16"};
}

// A label that makes browsers show the page wrongly: the Western default for everything else, UTF-8
// for Western pages, and iso-8859-1 for ISO-8859-15 pages (whose Œ œ Š š Ž ž € then turn into others).
const char *wrongLabel(const std::string &iconvName, std::uint32_t pick)
{
    // iso-8859-1 would not do as a wrong label here, since correctLabels counts it as right for
    // both. Under utf-8 an é, byte E9, followed by an ASCII letter is malformed.
    if (iconvName == "CP1252" || iconvName == "ISO-8859-1")
        return "utf-8";
    // Most of the page still reads well under this label, which makes the error hard to spot: a €
    // (byte A4) shows as ¤.
    if (iconvName == "ISO-8859-15")
        return "iso-8859-1";
    // With `pick` drawn from 0 to 999, 334 values are multiples of 3, so about a third of these
    // pages claim utf-8 and the rest iso-8859-1. Call this for legacy charsets only: for a UTF-8
    // page, "utf-8" would be the right label.
    return pick % 3 == 0 ? "utf-8" : "iso-8859-1";
}

// Encodes UTF-8 text into `charset`; nothing when a character has no place in it.
std::optional<std::string> encode(const std::string &text, const std::string &charset)
{
    // iconv_open takes the target charset first and the source second.
    iconv_t cd = ::iconv_open(charset.c_str(), "UTF-8");
    // An unknown charset throws instead of giving nullopt, because callers read nullopt as "this
    // sentence does not fit" and would silently drop sentences.
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        throw std::runtime_error("iconv does not know " + charset);
    }
    // Room for four bytes per input byte plus 16, so 100 bytes of text get 416. None of the
    // charsets used needs that much, so a single iconv call suffices and a full buffer need not be
    // handled.
    std::string out(text.size() * 4 + 16, '\0');
    // iconv's interface wants a non-const pointer but only reads through it; it moves `in` and `o`
    // forward and counts the two sizes down.
    char *in = const_cast<char *>(text.data());
    std::size_t inLeft = text.size();
    char *o = out.data();
    std::size_t outLeft = out.size();
    const std::size_t r = ::iconv(cd, &in, &inLeft, &o, &outLeft);
    ::iconv_close(cd);
    // Approximations are refused as well as errors: a replaced character would make the bytes
    // differ from the text recorded as the truth.
    if (r == static_cast<std::size_t>(-1) || r != 0)  // r > 0: an irreversible (approximated) character
        return std::nullopt;
    // `outLeft` is now the unused tail; cutting it off leaves just the bytes written.
    out.resize(out.size() - outLeft);
    return out;
}

// Plain modulo on mt19937, whose sequence the C++ standard fixes, while the results of the
// standard distributions may differ between libraries. `n` must not be 0. Each call uses up one
// engine value, and chance(30) is true for draws 0 to 29, so chance(0) never holds and chance(100)
// always does.
struct Rng {
    std::mt19937 engine;
    std::uint32_t operator()(std::uint32_t n) { return std::uint32_t(engine() % n); }
    bool chance(std::uint32_t percent) { return (*this)(100) < percent; }
};

// The order matters: multilingualSite uses the value as an index into kDeclarationNames.
enum class Declaration { Correct, None, Wrong };

// What one page is to contain, filled in by multilingualSite before the text is built. The
// builders take it by non-const reference because buildCss reports back through `labelIgnored`.
struct PagePlan {
    std::string ext;
    std::string label;  // empty: undeclared
    // The label is written where browsers do not read it (@charset in single quotes): undeclared to them.
    bool labelIgnored = false;
    std::string lang;
    std::string title;
    std::vector<std::string> sentences;
};

// Sets `labelIgnored` on the plan, which the caller needs for the page's declaration and
// mayLeaveAlone. The @charset rule goes in before anything else, as browsers look for it only at
// the very start of a style sheet.
std::string buildCss(PagePlan &p, Rng &rng)
{
    std::string s;
    if (!p.label.empty()) {
        // Browsers read @charset only as written with double quotes; some style sheets use single ones.
        p.labelIgnored = rng.chance(30);
        s += p.labelIgnored ? "@charset '" + p.label + "';\n" : "@charset \"" + p.label + "\";\n";
    }
    s += "/* " + p.title + " */\n";
    s += "body { font-family: Verdana, sans-serif; margin: 0 auto; width: 760px; }\n";
    for (std::size_t i = 0; i < p.sentences.size(); ++i) {
        s += "/* " + p.sentences[i] + " */\n";
        // The colour is always three digits, hence a valid short hex colour: i * 7 % 800 stays
        // below 800, so the sum runs from 100 to 899. Rule 0 gets #100, rule 1 #107, rule 40 #380.
        s += ".note" + std::to_string(i) + "::before { content: \"" + p.sentences[i] + "\"; color: #" +
             std::to_string(100 + i * 7 % 800) + "; }\n";
    }
    return s;
}

// Returns the page in UTF-8 whatever its label says; the label is only text here, and encoding
// comes later. The markup is plain ASCII, so whether a page can be encoded depends on its
// sentences alone.
std::string buildPage(PagePlan &p, Rng &rng)
{
    if (p.ext == "css")
        return buildCss(p, rng);
    std::string s;
    const bool xhtml = p.ext == "xhtml";
    // The XML declaration has to be the first thing in the file. A declared XHTML page names its
    // label twice, here and in the meta element, so a converter has two places to update.
    if (xhtml) {
        if (!p.label.empty())
            s += "<?xml version=\"1.0\" encoding=\"" + p.label + "\"?>\n";
        s += "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
             "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\n";
        s += "<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"" + p.lang + "\" lang=\"" + p.lang +
             "\">\n<head>\n";
        if (!p.label.empty())
            s += "<meta http-equiv=\"Content-Type\" content=\"application/xhtml+xml; charset=" + p.label + "\" />\n";
    } else {
        // Half the HTML pages use the short meta charset form and half the older http-equiv one,
        // so both ways of declaring turn up.
        const bool html5 = rng.chance(50);
        s += html5 ? "<!DOCTYPE html>\n" : "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n";
        s += "<html lang=\"" + p.lang + "\">\n<head>\n";
        if (!p.label.empty()) {
            if (html5)
                s += "<meta charset=\"" + p.label + "\">\n";
            else
                s += "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=" + p.label + "\">\n";
        }
    }
    s += "<title>" + p.title + "</title>\n";
    // Older pages name their charset on the resources they load and on their forms too.
    const std::string close = xhtml ? " />" : ">";
    // The label is tested before the draw, so an undeclared page names no charset anywhere and
    // uses up no random value here.
    if (!p.label.empty() && rng.chance(30))
        s += "<link rel=\"stylesheet\" href=\"style.css\" charset=\"" + p.label + "\"" + close + "\n";
    else
        s += "<link rel=\"stylesheet\" href=\"style.css\"" + close + "\n";
    if (!p.label.empty() && rng.chance(20))
        s += "<script type=\"text/javascript\" src=\"menu.js\" charset=\"" + p.label + "\"></script>\n";
    s += "</head>\n<body>\n";
    if (p.ext == "shtml")
        s += "<!--#include virtual=\"/menu.shtml\" -->\n";
    if (p.ext == "php")
        s += "<?php include 'header.php'; ?>\n";
    s += "<h1>" + p.title + "</h1>\n";
    for (std::size_t i = 0; i < p.sentences.size(); ++i) {
        // Each sentence lands in one of four settings with equal chance, so text appears in
        // paragraphs, attributes, links and blocks.
        switch (rng(4)) {
        case 0:
            s += "<p>" + p.sentences[i] + "</p>\n";
            break;
        case 1:
            s += "<p class=\"texte\" title=\"" + p.sentences[i] + "\">" + p.sentences[i] + "</p>\n";
            break;
        case 2:
            if (p.ext == "php")
                s += "<?php echo '<li>" + p.sentences[i] + "</li>'; ?>\n";
            else
                s += "<li><a href=\"page" + std::to_string(rng(300)) + ".html\">" + p.sentences[i] + "</a></li>\n";
            break;
        default:
            s += "<div class=\"bloc\">" + p.sentences[i] + "</div>\n";
            break;
        }
    }
    if (!p.label.empty() && rng.chance(20))
        s += "<form action=\"/search\" method=\"get\" accept-charset=\"" + p.label + "\"><input name=\"q\"" + close +
             "</form>\n";
    s += "</body>\n</html>\n";
    return s;
}

// Puts a CR before each LF. The input must hold bare LFs only, as an existing CR LF would become
// CR CR LF. The reserve allows for one break per 20 bytes; with more, the string just grows.
std::string withCrLf(const std::string &s)
{
    std::string out;
    out.reserve(s.size() + s.size() / 20);
    for (char c : s) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

}  // namespace

// A negative `nonWesternPercent` draws from all languages in one step; otherwise one draw picks
// the group and a second the language. The same seed therefore gives unrelated sites with -1 and
// with 70, though the expected mix is the same.
std::vector<SitePage> multilingualSite(int pages, std::uint32_t seed, int nonWesternPercent)
{
    // The first three languages are the Western ones.
    constexpr std::uint32_t kWestern = 3;
    // Repeated entries serve as weights: of nine, html has three and htm two, the others one each.
    static const char *const kExtensions[] = {"html", "html", "html", "htm", "htm", "xhtml", "php", "shtml", "css"};
    Rng rng{std::mt19937(seed)};
    std::vector<SitePage> site;
    // A negative count cast to size_t would be enormous and make reserve throw; this way it gives
    // an empty site.
    site.reserve(std::size_t(pages > 0 ? pages : 0));
    for (int i = 0; i < pages; ++i) {
        const std::uint32_t count = std::uint32_t(kLanguages.size());
        // Relies on the Western rows coming first in kLanguages: with ten rows, kWestern + rng(7)
        // yields indexes 3 to 9 and rng(kWestern) 0 to 2.
        const Language &lang = nonWesternPercent < 0 ? kLanguages[rng(count)]
                               : rng.chance(std::uint32_t(nonWesternPercent))
                                   ? kLanguages[kWestern + rng(count - kWestern)]
                                   : kLanguages[rng(kWestern)];
        PagePlan plan;
        plan.lang = lang.code;
        plan.ext = kExtensions[rng(std::uint32_t(std::size(kExtensions)))];

        // 5 % UTF-16 with a byte-order mark (HTML only), 10 % UTF-8, the rest legacy.
        std::string charset;
        // A style sheet that rolls below 5 falls through to the next test, so 15 % of style sheets
        // are UTF-8 and none UTF-16.
        const std::uint32_t roll = rng(100);
        if (roll < 5 && plan.ext != "css")
            charset = rng.chance(50) ? "UTF-16LE" : "UTF-16BE";
        else if (roll < 15)
            charset = "UTF-8";
        else
            charset = lang.charsets[rng(std::uint32_t(lang.charsets.size()))];
        // rfind with position 0 is a prefix test, covering both UTF-16 byte orders.
        const bool legacy = charset != "UTF-8" && charset.rfind("UTF-16", 0) != 0;

        Declaration declaration = Declaration::Correct;
        // Legacy pages come out 60 % correct, 25 % undeclared and 15 % wrong. UTF-8 and UTF-16
        // pages are never declared wrongly: a draw of 85 or more leaves them correct, which makes
        // 75 %.
        const std::uint32_t d = rng(100);
        if (d >= 60 && d < 85)
            declaration = Declaration::None;
        else if (d >= 85 && legacy)
            declaration = Declaration::Wrong;
        if (declaration == Declaration::Correct) {
            const auto labels = correctLabels(charset);
            plan.label = labels[rng(std::uint32_t(labels.size()))];
        } else if (declaration == Declaration::Wrong) {
            // The value is drawn even for Western pages, where wrongLabel does not use it.
            plan.label = wrongLabel(charset, rng(1000));
        }

        // The sentences this charset can hold, in a shuffled order; 8 to 40 of them.
        std::vector<std::string> pool;
        // For example, the Žižek sentence stays for CP1252 and ISO-8859-15 but drops out for
        // ISO-8859-1, which has no Ž. The pool must not end up empty, or the draws below would
        // take a remainder by zero.
        for (const char *s : lang.sentences)
            if (encode(s, charset))
                pool.push_back(s);
        // Sentences are drawn with replacement, so a page can repeat some, and must once `wanted`
        // exceeds the pool: French, the longest list, has 21.
        const std::size_t wanted = 8 + rng(33);
        for (std::size_t k = 0; k < wanted; ++k)
            plan.sentences.push_back(pool[rng(std::uint32_t(pool.size()))]);
        plan.title = pool[rng(std::uint32_t(pool.size()))];
        // In the Western charsets É» is the bytes C9 BB, which also form a valid two-byte UTF-8
        // character. Such a page tempts a detector to see UTF-8 although its other accented bytes
        // do not fit. The sentence goes in front of an existing one, so it is never the last.
        const bool accidental = lang.accidentalPair && legacy && rng.chance(25);
        if (accidental)
            plan.sentences.insert(plan.sentences.begin() + rng(std::uint32_t(plan.sentences.size())),
                                  lang.accidentalPair);

        // Has to run before the declaration fields are filled in below, since it may set
        // plan.labelIgnored.
        std::string text = buildPage(plan, rng);
        // Line breaks are changed before encoding, so in UTF-16 the CR becomes a full two-byte
        // unit, and the truth text holds the same CR LF as the page.
        const bool crlf = rng.chance(20);
        if (crlf)
            text = withCrLf(text);
        std::optional<std::string> bytes = encode(text, charset);
        // Not expected, as the pool was tested sentence by sentence; it would mean an
        // accidentalPair or some markup the charset lacks. The whole site is given up rather than
        // returned one page short.
        if (!bytes)
            throw std::runtime_error("page " + std::to_string(i) + " does not encode in " + charset);
        // iconv writes no mark for the names with an explicit byte order, so it is added here, to
        // the bytes only: `truth` stays without one.
        if (charset == "UTF-16LE")
            bytes->insert(0, "\xFF\xFE");
        else if (charset == "UTF-16BE")
            bytes->insert(0, "\xFE\xFF");

        // The page number is part of the name, so paths never collide: page 7, a Japanese style
        // sheet, becomes ja/page0007.css. Four digits is a minimum width, and larger numbers
        // simply get longer.
        char name[64];
        std::snprintf(name, sizeof name, "/page%04d.%s", i, plan.ext.c_str());
        static const char *const kDeclarationNames[] = {"correct", "none", "wrong"};
        SitePage page;
        page.path = std::string(lang.code) + name;
        page.language = lang.code;
        page.trueCharset = trueName(charset);
        page.declared = plan.label;
        // "ignored" takes precedence over both correct and wrong, while `declared` still keeps the
        // label as written.
        page.declaration = plan.labelIgnored ? "ignored" : kDeclarationNames[int(declaration)];
        // A UTF-8 or UTF-16 page is never excused, even undeclared: valid UTF-8 or the byte-order
        // mark already identifies it.
        page.mayLeaveAlone = legacy && (declaration != Declaration::Correct || plan.labelIgnored);
        page.crlf = crlf;
        page.accidentalPair = accidental;
        page.bytes = std::move(*bytes);
        page.truth = std::move(text);
        site.push_back(std::move(page));
    }
    return site;
}

}  // namespace qf::bench
