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
    // The item data role that holds a topic's id in the viewer's topic lists.
    static constexpr int TopicIdRole = Qt::UserRole;

    explicit HelpViewer(QWidget* parent = nullptr);

    // Replaces the help file shown; the topic and search lists are rebuilt.
    void setHelpFile(const HelpFile& help);

    // Shows the topic with `id` (the contents list tab); false when there is no such topic.
    bool showTopic(const QString& id);
    // Opens the keyword search with `keyword` typed in; an empty keyword lists every keyword.
    void showSearch(const QString& keyword);

private:
    bool searchShown() const;
    void narrow(const QString& typed);
    void keywordChosen();
    void topicItemChosen(QListWidgetItem* item);

    HelpFile m_help;
    QString m_currentId;
    QTabWidget* m_tabs;
    QWidget* m_searchPage;
    QListWidget* m_topics;
    QLineEdit* m_search;
    QListWidget* m_keywords;
    QListWidget* m_keywordTopics;
    QLabel* m_topicTitle;
    QTextBrowser* m_text;
};

} // namespace kesto
