// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "HelpViewer.h"

#include "ui_HelpViewer.h"

#include <QFont>

namespace kesto {
namespace {

QListWidgetItem* topicItem(const HelpTopic& topic) {
    auto* item = new QListWidgetItem(topic.title);
    item->setData(HelpViewer::TopicIdRole, topic.id);
    return item;
}

} // namespace

HelpViewer::HelpViewer(QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::HelpViewer>()) {
    m_ui->setupUi(this);
    // An open help window never keeps the program running once the main window is closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    QFont titleFont = m_ui->topicTitle->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    m_ui->topicTitle->setFont(titleFont);
    // The text takes most of the width, and keeps most of it when the viewer is narrowed to fit
    // beside the main window (both panes give up room); its lines wrap to whatever width it has.
    m_ui->splitter->setStretchFactor(0, 1);
    m_ui->splitter->setStretchFactor(1, 3);
    m_ui->splitter->setSizes({210, 630});

    connect(m_ui->closeButton, &QPushButton::clicked, this, &QDialog::hide);
    connect(m_ui->searchEdit, &QLineEdit::textEdited, this, &HelpViewer::narrow);
    // Enter in the search field opens what the list has chosen, not the dialog's default.
    connect(m_ui->searchEdit, &QLineEdit::returnPressed, this, [this] {
        if (m_ui->keywordTopicList->count() > 0)
            topicItemChosen(m_ui->keywordTopicList->item(0));
    });
    connect(m_ui->keywordList, &QListWidget::currentRowChanged, this, [this] { keywordChosen(); });
    connect(m_ui->keywordList, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        m_ui->searchEdit->setText(item->text());
        keywordChosen();
    });
    connect(m_ui->keywordTopicList, &QListWidget::itemActivated, this,
            &HelpViewer::topicItemChosen);
    connect(m_ui->keywordTopicList, &QListWidget::itemClicked, this, &HelpViewer::topicItemChosen);
    connect(m_ui->topicList, &QListWidget::itemActivated, this, &HelpViewer::topicItemChosen);
    connect(m_ui->topicList, &QListWidget::itemClicked, this, &HelpViewer::topicItemChosen);
}

HelpViewer::~HelpViewer() = default;

void HelpViewer::setHelpFile(const HelpFile& help) {
    m_help = help;
    m_ui->topicList->clear();
    for (const HelpTopic& topic : m_help.topics())
        m_ui->topicList->addItem(topicItem(topic));
    narrow(m_ui->searchEdit->text());
    const QString shown = m_currentId;
    m_currentId.clear();
    if (!showTopic(shown))
        showTopic(HelpFile::ContentsId);
}

bool HelpViewer::showTopic(const QString& id) {
    const HelpTopic* topic = m_help.find(id);
    if (!topic)
        return false;
    m_currentId = topic->id;
    m_ui->topicTitle->setText(topic->title);
    m_ui->topicText->setPlainText(topic->body);
    for (int row = 0; row < m_ui->topicList->count(); ++row)
        if (m_ui->topicList->item(row)->data(TopicIdRole).toString() == id) {
            QSignalBlocker quiet(m_ui->topicList);
            m_ui->topicList->setCurrentRow(row);
        }
    m_ui->tabs->setCurrentWidget(m_ui->topicList);
    return true;
}

void HelpViewer::showSearch(const QString& keyword) {
    m_ui->tabs->setCurrentWidget(m_ui->searchPage);
    m_ui->searchEdit->setText(keyword);
    narrow(keyword);
    m_ui->searchEdit->setFocus();
    m_ui->searchEdit->selectAll();
}

bool HelpViewer::searchShown() const {
    return m_ui->tabs->currentWidget() == m_ui->searchPage;
}

void HelpViewer::narrow(const QString& typed) {
    const QStringList matching = matchKeywords(m_help.keywords(), typed);
    {
        QSignalBlocker quiet(m_ui->keywordList);
        m_ui->keywordList->clear();
        m_ui->keywordList->addItems(matching);
        // As in a partial-key search, the best match is chosen as the user types.
        if (!typed.trimmed().isEmpty() && !matching.isEmpty())
            m_ui->keywordList->setCurrentRow(0);
    }
    keywordChosen();
}

void HelpViewer::keywordChosen() {
    m_ui->keywordTopicList->clear();
    const QListWidgetItem* item = m_ui->keywordList->currentItem();
    if (!item)
        return;
    for (const HelpTopic* topic : m_help.topicsFor(item->text()))
        m_ui->keywordTopicList->addItem(topicItem(*topic));
}

void HelpViewer::topicItemChosen(QListWidgetItem* item) {
    if (!item)
        return;
    const QString id = item->data(TopicIdRole).toString();
    const bool fromSearch = searchShown();
    showTopic(id);
    // Stay on the search page when a topic was chosen from it, so the user can look further.
    if (fromSearch)
        m_ui->tabs->setCurrentWidget(m_ui->searchPage);
}

} // namespace kesto
