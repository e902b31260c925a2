#pragma once
// Our help viewer: a window with the list of topics, a keyword search and the text of the
// chosen topic. It is created once and reused; closing it only hides it.

#include "HelpFile.h"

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
    void setHelpFile(const HelpFile& help);
    const HelpFile& file() const { return m_help; }

    // Shows the topic with `id` (the contents list tab); false when there is no such topic.
    bool showTopic(const QString& id);
    // Opens the keyword search with `keyword` typed in; an empty keyword lists every keyword.
    void showSearch(const QString& keyword);

    QString currentTopicId() const { return m_currentId; }
    bool searchShown() const;
    QString searchText() const;
    // The keywords the search list shows now, in order.
    QStringList listedKeywords() const;
    // The topics listed for the chosen keyword, by id.
    QStringList listedTopicIds() const;

    QLineEdit* searchEdit() const { return m_search; }
    QListWidget* keywordList() const { return m_keywords; }
    QListWidget* keywordTopicList() const { return m_keywordTopics; }
    QListWidget* topicList() const { return m_topics; }
    QTextBrowser* topicText() const { return m_text; }

private:
    void narrow(const QString& typed);
    void keywordChosen();
    void topicItemChosen(QListWidgetItem* item);

    HelpFile m_help;
    QString m_currentId;
    QTabWidget* m_tabs;
    QListWidget* m_topics;
    QLineEdit* m_search;
    QListWidget* m_keywords;
    QListWidget* m_keywordTopics;
    QLabel* m_topicTitle;
    QTextBrowser* m_text;
};

} // namespace kesto
