// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Our help viewer: a window with the list of topics, a keyword search and the text of the
// chosen topic, wrapped to its pane. It is created once and reused; closing it only hides it.
// Its layout is the form beside it (HelpViewer.ui).

#include "HelpFile.h"

#include <QDialog>
#include <memory>

class QListWidgetItem;

namespace Ui {
class HelpViewer;
}

namespace kesto {

class HelpViewer : public QDialog {
    Q_OBJECT
public:
    // The item data role that holds a topic's id in the viewer's topic lists.
    static constexpr int TopicIdRole = Qt::UserRole;

    explicit HelpViewer(QWidget* parent = nullptr);
    ~HelpViewer() override;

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

    std::unique_ptr<Ui::HelpViewer> m_ui;
    HelpFile m_help;
    QString m_currentId;
};

} // namespace kesto
