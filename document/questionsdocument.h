// The questions file as the editor sees it: the game's name, its sounds and its questions.
//
// A TQuestionsDocument is a questions file's bytes (TEditedXML) with the model read from them.
// Each edit operation answers a TEdit made for the document's present bytes, and changes
// nothing itself: Apply makes the change, Undo takes it back, so an undo stack can hold the
// edits. An operation given a name that cannot be written (MediaNameFault) or an index out of
// range throws std::invalid_argument.
//
// The model reads what the scan reads: of each element the first of its name is the one shown
// and edited; everything else in the file is kept as it stands.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editedxml.h"

// The game's three sounds: the root's "intro", "ben" and "mal".
enum class TGameSound { Intro, Right, Wrong };
// A question's own two: its "ben" and "mal".
enum class TAnswerSound { Right, Wrong };

struct TQuestion {
    std::string picture; // "imaxe"'s content
    std::string sound;   // "son"'s content
    std::array<std::string, 2> answers; // "ben" and "mal"'s "son", by TAnswerSound
    bool operator==(const TQuestion&) const = default;
};

struct TQuestions {
    std::string name; // the root's "nome", its references decoded
    std::array<std::string, 3> sounds; // by TGameSound
    std::vector<TQuestion> questions;
    bool operator==(const TQuestions&) const = default;
};

class TQuestionsDocument {
public:
    // None when the reader refuses the bytes or they are no questions file; `read` says why.
    static std::optional<TQuestionsDocument> Open(std::string bytes, TXMLRead& read);
    // A new file holding `model`, written as WriteNewQuestionsFile writes it.
    static TQuestionsDocument New(const TQuestions& model);

    const TQuestions& Model() const { return model_; }
    // Every media name the model holds, each once, in the order of the file: what the scan
    // of the bytes lists (names that are empty are none).
    std::vector<std::string> MediaNames() const;
    TEditedXML& File() { return file_; }
    const TEditedXML& File() const { return file_; }
    const std::string& Bytes() const { return file_.Bytes(); }

    TEdit SetName(std::string_view name) const;
    // The empty name takes the sound away.
    TEdit SetSound(TGameSound sound, std::string_view name) const;
    // One question for each picture, in order, the first becoming question `at` (0 to count).
    TEdit AddQuestions(int at, const std::vector<std::string>& pictures) const;
    TEdit RemoveQuestions(std::vector<int> indices) const;
    // The question at `from` moved to stand at `to`, the others keeping their order.
    TEdit MoveQuestion(int from, int to) const;
    TEdit SetPicture(int question, std::string_view name) const;
    TEdit SetQuestionSound(int question, std::string_view name) const;
    TEdit SetAnswerSound(int question, TAnswerSound which, std::string_view name) const;

    void Apply(const TEdit& edit);
    void Undo(const TEdit& edit);

private:
    explicit TQuestionsDocument(TEditedXML file);
    void readModel();

    TEditedXML file_;
    TQuestions model_;
    // Where each question's element stands in the layout: its "preguntas" and its place there.
    std::vector<std::pair<std::size_t, std::size_t>> places_;
};

// A questions file that holds `model` and nothing else: the XML declaration, root "xogo" with
// "nome", the three sounds, then "preguntas" with one "pregunta" for each question, each with
// its "imaxe", "son", "ben" and "mal" (those it has), indented two spaces, LF line ends.
// Throws std::invalid_argument for a name that cannot be written.
std::string WriteNewQuestionsFile(const TQuestions& model);
