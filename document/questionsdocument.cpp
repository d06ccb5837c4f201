// The questions file's model and its edit operations.

#include "questionsdocument.h"

#include <algorithm>
#include <span>
#include <stdexcept>

#include "layoutread.h"
#include "layoutsplices.h"
#include "writtennames.h"

namespace {

// Indexed by TGameSound: Intro, Right, Wrong.
constexpr std::string_view kSoundElements[] = {"intro", "ben", "mal"};
// Indexed by TAnswerSound; each is also the second and third entry of kSoundElements.
constexpr std::string_view kAnswerElements[] = {"ben", "mal"};

void checkMediaName(std::string_view name)
{
    // The empty name passes, since MediaNameFault finds no fault in it; callers use it to mean
    // "take away".
    if (MediaNameFault(name))
        throw std::invalid_argument("a media name that cannot be written: " + std::string(name));
}

// There is no escaping here: a name that passes checkMediaName holds no quote, '&' or '<'.
std::string quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

TFragment questionFragment(const TQuestion& q, int depth)
{
    // Empty fields are left out, and children sit one depth deeper. A question with only picture
    // "a.png" at depth 0 gives "<pregunta>", "<imaxe>a.png</imaxe>" at depth 1, and "</pregunta>".
    TFragment f{{depth, "<pregunta>"}};
    if (!q.picture.empty())
        f.push_back({depth + 1, "<imaxe>" + q.picture + "</imaxe>"});
    if (!q.sound.empty())
        f.push_back({depth + 1, "<son>" + q.sound + "</son>"});
    // Answer sounds are written as self-closed elements that carry the name in "son".
    for (std::size_t a = 0; a < 2; ++a)
        if (!q.answers[a].empty())
            f.push_back({depth + 1, "<" + std::string(kAnswerElements[a]) + " son=" + quoted(q.answers[a]) + "/>"});
    f.push_back({depth, "</pregunta>"});
    return f;
}

void checkQuestion(const TQuestion& q)
{
    checkMediaName(q.picture);
    checkMediaName(q.sound);
    for (const std::string& a : q.answers)
        checkMediaName(a);
}

} // namespace

// Reading at construction makes model_ and places_ match the bytes from the start.
TQuestionsDocument::TQuestionsDocument(TEditedXML file) : file_(std::move(file)) { readModel(); }

std::optional<TQuestionsDocument> TQuestionsDocument::Open(std::string bytes, TXMLRead& read)
{
    std::optional<TEditedXML> file = TEditedXML::Read(TXMLFileKind::Questions, std::move(bytes), read);
    if (!file)
        return std::nullopt;
    return TQuestionsDocument(std::move(*file));
}

TQuestionsDocument TQuestionsDocument::New(const TQuestions& model)
{
    TXMLRead read;
    // WriteNewQuestionsFile may throw std::invalid_argument first. Bytes it writes that Open still
    // refuses become a logic_error carrying the reader's message.
    std::optional<TQuestionsDocument> document = Open(WriteNewQuestionsFile(model), read);
    if (!document)
        throw std::logic_error("a new questions file the reader refuses: " + read.error);
    return std::move(*document);
}

void TQuestionsDocument::readModel()
{
    const std::string_view text = file_.Bytes();
    const TLaidNode& root = file_.Layout().Root();
    // Both are reset so that rereading after Apply or Undo keeps nothing from the old bytes.
    model_ = TQuestions();
    places_.clear();
    // Only "nome" is decoded; the other names are taken as written, references included.
    model_.name = DecodeAttributeValue(AttributeOf(root, "nome", text));
    for (std::size_t s = 0; s < 3; ++s)
        if (const TLaidNode* e = FirstChild(root, kSoundElements[s]))
            model_.sounds[s] = AttributeOf(*e, "son", text);
    // Every "preguntas" child of the root is read, in order, and their questions are numbered
    // together as one list.
    for (std::size_t c = 0; c < root.children.size(); ++c) {
        if (!root.children[c].IsElement("preguntas"))
            continue;
        const std::vector<TLaidNode>& questions = root.children[c].children;
        for (std::size_t k = 0; k < questions.size(); ++k) {
            if (!questions[k].IsElement("pregunta"))
                continue;
            const TLaidNode& q = questions[k];
            TQuestion question;
            if (const TLaidNode* e = FirstChild(q, "imaxe"))
                question.picture = ContentOf(*e, text);
            if (const TLaidNode* e = FirstChild(q, "son"))
                question.sound = ContentOf(*e, text);
            for (std::size_t a = 0; a < 2; ++a)
                if (const TLaidNode* e = FirstChild(q, kAnswerElements[a]))
                    question.answers[a] = AttributeOf(*e, "son", text);
            model_.questions.push_back(std::move(question));
            // The pair is (index of the "preguntas" among the root's children, index of the
            // "pregunta" within it). It stays parallel to model_.questions, so question i maps
            // back to its node.
            places_.emplace_back(c, k);
        }
    }
}

std::vector<std::string> TQuestionsDocument::MediaNames() const
{
    std::vector<std::string> names;
    // Empty names are skipped, and a repeated name keeps the place where it first appeared.
    const auto add = [&](const std::string& name) {
        if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    };
    // The game's sounds come first, then, for each question, its picture, sound and the two
    // answers.
    for (const std::string& s : model_.sounds)
        add(s);
    for (const TQuestion& q : model_.questions) {
        add(q.picture);
        add(q.sound);
        for (const std::string& a : q.answers)
            add(a);
    }
    return names;
}

namespace {

// What every edit of a questions file shares: the layout, the splicer, and the root's
// attribute, without which the scan lists nothing, added once where the root has none.
class TQuestionsEdit {
public:
    // The edit holds views of the file's bytes and layout, so it is good only while the file stays
    // unchanged, as are the splice positions it gathers.
    explicit TQuestionsEdit(const TEditedXML& file, const std::vector<std::pair<std::size_t, std::size_t>>& places)
        : text_(file.Bytes()), root_(file.Layout().Root()), places_(places), splicer_(text_, file.Layout())
    {
    }

    const TLaidNode& root() const { return root_; }
    const TSplicer& splicer() const { return splicer_; }
    std::string_view text() const { return text_; }
    int count() const { return static_cast<int>(places_.size()); }
    const TLaidNode& question(int i) const
    {
        if (i < 0 || i >= count())
            throw std::invalid_argument("no question " + std::to_string(i));
        const auto [c, k] = places_[static_cast<std::size_t>(i)];
        // An index out of range has already thrown above, so places_ is read only within range.
        return root_.children[c].children[k];
    }
    void add(TSplice splice) { splices_.push_back(std::move(splice)); }
    TEdit done(bool naming = false)
    {
        // The empty "nome" is added only when the edit changes something and the root has no
        // attributes at all; a root with other attributes but no "nome" gets none. SetName passes
        // true because it sets "nome" itself.
        if (!splices_.empty() && !naming && root_.attributes.empty())
            splices_.push_back(splicer_.SetAttribute(root_, "nome", ""));
        // The gathered splices are moved out into the TEdit.
        return TEdit(std::move(splices_));
    }

private:
    std::string_view text_;
    const TLaidNode& root_;
    const std::vector<std::pair<std::size_t, std::size_t>>& places_;
    TSplicer splicer_;
    std::vector<TSplice> splices_;
};

// This matches the order WriteNewQuestionsFile writes the root's children in.
constexpr std::string_view kRootOrder[] = {"intro", "ben", "mal", "preguntas"};
constexpr std::string_view kQuestionOrder[] = {"imaxe", "son", "ben", "mal"};

// A question's "imaxe" or "son" given `name`, or taken away for the empty name.
TEdit setQuestionElement(TQuestionsEdit edit, int question, std::string_view element, std::string_view name)
{
    // The name is checked before any splice; an empty name passes and means removal.
    checkMediaName(name);
    const TLaidNode& q = edit.question(question);
    const TLaidNode* e = FirstChild(q, element);
    if (!name.empty()) {
        const std::string tag(element);
        // An existing element gets its content replaced; a missing one is inserted by
        // kQuestionOrder, so "son" on a question holding only "ben" goes before "ben".
        edit.add(e ? edit.splicer().SetContent(*e, name)
                   : edit.splicer().InsertInOrder(q, kQuestionOrder, element,
                                                  {{0, "<" + tag + ">" + std::string(name) + "</" + tag + ">"}}));
    } else if (e) {
        // An empty name with no element adds no splice, so done gives an empty edit.
        edit.add(edit.splicer().Remove(*e));
    }
    return edit.done();
}

// A "son" attribute given `name`, on `element` (a child of `parent`), which is added when missing.
// The empty name takes the sound away: the element goes when it held nothing else.
void setSoundOf(TQuestionsEdit& edit, const TLaidNode& parent, std::span<const std::string_view> order,
                std::string_view element, std::string_view name, bool removable)
{
    checkMediaName(name);
    const TLaidNode* e = FirstChild(parent, element);
    if (!e) {
        if (!name.empty())
            edit.add(edit.splicer().InsertInOrder(parent, order, element,
                                                  {{0, "<" + std::string(element) + " son=" + quoted(name) + "/>"}}));
        return;
    }
    // An element counts as alone when "son" is its only attribute and it has no children.
    const bool alone = e->attributes.size() == 1 && e->Attribute("son") && e->children.empty();
    if (name.empty() && removable && alone)
        edit.add(edit.splicer().Remove(*e));
    else if (!name.empty() || e->Attribute("son"))
        edit.add(edit.splicer().SetAttribute(*e, "son", name));
}

} // namespace

TEdit TQuestionsDocument::SetName(std::string_view name) const
{
    TQuestionsEdit edit(file_, places_);
    const TLaidAttribute* nome = edit.root().Attribute("nome");
    // The existing quote is used for escaping so that the value fits the quote that stays around
    // it; a new attribute is written in double quotes, so '"' is used then.
    edit.add(edit.splicer().SetAttribute(edit.root(), "nome", EscapeGameName(name, nome ? nome->quote : '"')));
    return edit.done(true);
}

TEdit TQuestionsDocument::SetSound(TGameSound sound, std::string_view name) const
{
    TQuestionsEdit edit(file_, places_);
    // The game's sounds keep their element, as a new file writes all three.
    setSoundOf(edit, edit.root(), kRootOrder, kSoundElements[static_cast<std::size_t>(sound)], name, false);
    return edit.done();
}

TEdit TQuestionsDocument::AddQuestions(int at, const std::vector<std::string>& pictures) const
{
    TQuestionsEdit edit(file_, places_);
    // `at` may equal the count, which appends. It is checked before the empty-list return, so a
    // bad index throws even with no pictures.
    if (at < 0 || at > edit.count())
        throw std::invalid_argument("no place " + std::to_string(at) + " among the questions");
    if (pictures.empty())
        return {};
    // Depth 1 applies only when the fragment will be wrapped in a new "preguntas" below, putting
    // each "pregunta" one step inside the wrapper.
    const int depth = edit.count() == 0 && !FirstChild(edit.root(), "preguntas") ? 1 : 0;
    TFragment fragment;
    for (const std::string& picture : pictures) {
        // Every picture is checked before any splice is added, so a bad one throws and no edit is
        // returned.
        checkMediaName(picture);
        if (picture.empty())
            throw std::invalid_argument("a question needs a picture");
        TQuestion q;
        q.picture = picture;
        const TFragment one = questionFragment(q, depth);
        fragment.insert(fragment.end(), one.begin(), one.end());
    }
    const TSplicer& s = edit.splicer();
    // The new questions go before question `at`; after the last question when `at` equals a
    // nonzero count; into the first "preguntas" when there are no questions; or else into a new
    // "preguntas" placed by kRootOrder.
    if (at < edit.count()) {
        edit.add(s.InsertBefore(edit.question(at), fragment));
    } else if (at > 0) {
        edit.add(s.InsertAfter(edit.question(at - 1), fragment));
    } else if (const TLaidNode* container = FirstChild(edit.root(), "preguntas")) {
        edit.add(s.Append(*container, fragment));
    } else {
        fragment.insert(fragment.begin(), {0, "<preguntas>"});
        fragment.push_back({0, "</preguntas>"});
        edit.add(s.InsertInOrder(edit.root(), kRootOrder, "preguntas", fragment));
    }
    return edit.done();
}

TEdit TQuestionsDocument::RemoveQuestions(std::vector<int> indices) const
{
    TQuestionsEdit edit(file_, places_);
    // Sorting and removing duplicates means each question gets one Remove splice; an index out of
    // range throws from question().
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    for (const int i : indices)
        edit.add(edit.splicer().Remove(edit.question(i)));
    return edit.done();
}

TEdit TQuestionsDocument::MoveQuestion(int from, int to) const
{
    TQuestionsEdit edit(file_, places_);
    const TLaidNode& moved = edit.question(from);
    const TLaidNode& beside = edit.question(to);
    // Both indices are checked before the early return for the same index.
    if (from == to)
        return {};
    edit.add(edit.splicer().Remove(moved));
    // Moving up puts the copy before the target, and moving down puts it after. For [A,B,C],
    // moving 0 to 2 gives [B,C,A], and moving 2 to 0 gives [C,A,B].
    edit.add(edit.splicer().CopyBeside(moved, beside, to < from));
    return edit.done();
}

TEdit TQuestionsDocument::SetPicture(int question, std::string_view name) const
{
    return setQuestionElement(TQuestionsEdit(file_, places_), question, "imaxe", name);
}

TEdit TQuestionsDocument::SetQuestionSound(int question, std::string_view name) const
{
    return setQuestionElement(TQuestionsEdit(file_, places_), question, "son", name);
}

TEdit TQuestionsDocument::SetAnswerSound(int question, TAnswerSound which, std::string_view name) const
{
    TQuestionsEdit edit(file_, places_);
    // True here lets an answer's "ben" or "mal" element go entirely when it held only the sound.
    setSoundOf(edit, edit.question(question), kQuestionOrder, kAnswerElements[static_cast<std::size_t>(which)], name,
               true);
    return edit.done();
}

void TQuestionsDocument::Apply(const TEdit& edit)
{
    file_.Apply(edit);
    // The reread makes the model and places_ match the new bytes; edits made before this call are
    // stale.
    readModel();
}

void TQuestionsDocument::Undo(const TEdit& edit)
{
    file_.Undo(edit);
    readModel();
}

std::string WriteNewQuestionsFile(const TQuestions& model)
{
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += "<xogo nome=\"" + EscapeGameName(model.name, '"') + "\">\n";
    for (std::size_t s = 0; s < 3; ++s) {
        // All three sound elements are written, with son="" when a sound is empty.
        checkMediaName(model.sounds[s]);
        out += "  <" + std::string(kSoundElements[s]) + " son=" + quoted(model.sounds[s]) + "/>\n";
    }
    out += "  <preguntas>\n";
    for (const TQuestion& q : model.questions) {
        checkQuestion(q);
        // Depth 2 at two spaces a step puts each "pregunta" four spaces in, one step inside the
        // "preguntas" line.
        for (const TFragmentLine& line : questionFragment(q, 2))
            out += std::string(static_cast<std::size_t>(line.depth) * 2, ' ') + line.text + "\n";
    }
    out += "  </preguntas>\n</xogo>\n";
    return out;
}
