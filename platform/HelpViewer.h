#pragma once
// Our help viewer: a window with the list of topics, a keyword search and the text of the
// chosen topic. It is created once and reused; closing it only hides it.

#include "platform/HelpFile.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QTabWidget;
class QTextBrowser;

namespace kesto {

class HelpViewer : public QDialog {
    Q_OBJECT
public:
    explicit HelpViewer(QWidget* parent = nullptr);

    // Replaces the help file shown; the topic and search lists are rebuilt.
    void SetHelpFile(const HelpFile& help);
    const HelpFile& File() const { return Help; }

    // Shows the topic with `id` (the contents list tab); false when there is no such topic.
    bool ShowTopic(const QString& id);
    // Opens the keyword search with `keyword` typed in; an empty keyword lists every keyword.
    void ShowSearch(const QString& keyword);

    QString CurrentTopicId() const { return CurrentId; }
    bool SearchShown() const;
    QString SearchText() const;
    // The keywords the search list shows now, in order.
    QStringList ListedKeywords() const;
    // The topics listed for the chosen keyword, by id.
    QStringList ListedTopicIds() const;

    QLineEdit* SearchEdit() const { return Search; }
    QListWidget* KeywordList() const { return Keywords; }
    QListWidget* KeywordTopicList() const { return KeywordTopics; }
    QListWidget* TopicList() const { return Topics; }
    QTextBrowser* TopicText() const { return Text; }

private:
    void Narrow(const QString& typed);
    void KeywordChosen();
    void TopicItemChosen(QListWidgetItem* item);

    HelpFile Help;
    QString CurrentId;
    QTabWidget* Tabs;
    QListWidget* Topics;
    QLineEdit* Search;
    QListWidget* Keywords;
    QListWidget* KeywordTopics;
    QLabel* TopicTitle;
    QTextBrowser* Text;
};

} // namespace kesto
