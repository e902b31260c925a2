#include "HelpViewer.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace kesto {
namespace {

QListWidgetItem* topicItem(const HelpTopic& topic) {
    auto* item = new QListWidgetItem(topic.title);
    item->setData(HelpViewer::TopicIdRole, topic.id);
    return item;
}

} // namespace

HelpViewer::HelpViewer(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("helpViewer"));
    setWindowTitle(QStringLiteral("KESTO ヘルプ"));
    setSizeGripEnabled(true);
    // An open help window never keeps the program running once the main window is closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(840, 520);

    m_tabs = new QTabWidget;
    m_tabs->setObjectName(QStringLiteral("tabs"));
    m_topics = new QListWidget;
    m_topics->setObjectName(QStringLiteral("topicList"));
    m_tabs->addTab(m_topics, QStringLiteral("目次"));

    m_searchPage = new QWidget;
    m_searchPage->setObjectName(QStringLiteral("searchPage"));
    auto* searchLayout = new QVBoxLayout(m_searchPage);
    auto* searchLabel = new QLabel(QStringLiteral("調べたい言葉を入力してください:"));
    searchLabel->setObjectName(QStringLiteral("searchLabel"));
    searchLayout->addWidget(searchLabel);
    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("searchEdit"));
    searchLayout->addWidget(m_search);
    m_keywords = new QListWidget;
    m_keywords->setObjectName(QStringLiteral("keywordList"));
    searchLayout->addWidget(m_keywords, 2);
    auto* keywordTopicLabel = new QLabel(QStringLiteral("該当するトピック:"));
    keywordTopicLabel->setObjectName(QStringLiteral("keywordTopicLabel"));
    searchLayout->addWidget(keywordTopicLabel);
    m_keywordTopics = new QListWidget;
    m_keywordTopics->setObjectName(QStringLiteral("keywordTopicList"));
    searchLayout->addWidget(m_keywordTopics, 1);
    m_tabs->addTab(m_searchPage, QStringLiteral("キーワード"));

    auto* textPage = new QWidget;
    textPage->setObjectName(QStringLiteral("textPage"));
    auto* textLayout = new QVBoxLayout(textPage);
    textLayout->setContentsMargins(0, 0, 0, 0);
    m_topicTitle = new QLabel;
    m_topicTitle->setObjectName(QStringLiteral("topicTitle"));
    QFont titleFont = m_topicTitle->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    m_topicTitle->setFont(titleFont);
    textLayout->addWidget(m_topicTitle);
    m_text = new QTextBrowser;
    m_text->setObjectName(QStringLiteral("topicText"));
    // The topics are laid out by hand in the file, with columns of full-width and half-width
    // characters: show them unwrapped in the program's fixed-pitch face.
    m_text->setLineWrapMode(QTextEdit::NoWrap);
    m_text->setFont(QFont(QStringLiteral("System")));
    textLayout->addWidget(m_text);

    auto* splitter = new QSplitter;
    splitter->setObjectName(QStringLiteral("splitter"));
    splitter->addWidget(m_tabs);
    splitter->addWidget(textPage);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({230, 610});

    auto* close = new QPushButton(QStringLiteral("閉じる"));
    close->setObjectName(QStringLiteral("closeButton"));
    close->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter);
    layout->addLayout(buttons);

    connect(close, &QPushButton::clicked, this, &QDialog::hide);
    connect(m_search, &QLineEdit::textEdited, this, &HelpViewer::narrow);
    // Enter in the search field opens what the list has chosen, not the dialog's default.
    connect(m_search, &QLineEdit::returnPressed, this, [this] {
        if (m_keywordTopics->count() > 0)
            topicItemChosen(m_keywordTopics->item(0));
    });
    connect(m_keywords, &QListWidget::currentRowChanged, this, [this] { keywordChosen(); });
    connect(m_keywords, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        m_search->setText(item->text());
        keywordChosen();
    });
    connect(m_keywordTopics, &QListWidget::itemActivated, this, &HelpViewer::topicItemChosen);
    connect(m_keywordTopics, &QListWidget::itemClicked, this, &HelpViewer::topicItemChosen);
    connect(m_topics, &QListWidget::itemActivated, this, &HelpViewer::topicItemChosen);
    connect(m_topics, &QListWidget::itemClicked, this, &HelpViewer::topicItemChosen);
}

void HelpViewer::setHelpFile(const HelpFile& help) {
    m_help = help;
    m_topics->clear();
    for (const HelpTopic& topic : m_help.topics())
        m_topics->addItem(topicItem(topic));
    narrow(m_search->text());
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
    m_topicTitle->setText(topic->title);
    m_text->setPlainText(topic->body);
    for (int row = 0; row < m_topics->count(); ++row)
        if (m_topics->item(row)->data(TopicIdRole).toString() == id) {
            QSignalBlocker quiet(m_topics);
            m_topics->setCurrentRow(row);
        }
    m_tabs->setCurrentWidget(m_topics);
    return true;
}

void HelpViewer::showSearch(const QString& keyword) {
    m_tabs->setCurrentWidget(m_searchPage);
    m_search->setText(keyword);
    narrow(keyword);
    m_search->setFocus();
    m_search->selectAll();
}

bool HelpViewer::searchShown() const {
    return m_tabs->currentWidget() == m_searchPage;
}

void HelpViewer::narrow(const QString& typed) {
    const QStringList matching = matchKeywords(m_help.keywords(), typed);
    {
        QSignalBlocker quiet(m_keywords);
        m_keywords->clear();
        m_keywords->addItems(matching);
        // As in a partial-key search, the best match is chosen as the user types.
        if (!typed.trimmed().isEmpty() && !matching.isEmpty())
            m_keywords->setCurrentRow(0);
    }
    keywordChosen();
}

void HelpViewer::keywordChosen() {
    m_keywordTopics->clear();
    const QListWidgetItem* item = m_keywords->currentItem();
    if (!item)
        return;
    for (const HelpTopic* topic : m_help.topicsFor(item->text()))
        m_keywordTopics->addItem(topicItem(*topic));
}

void HelpViewer::topicItemChosen(QListWidgetItem* item) {
    if (!item)
        return;
    const QString id = item->data(TopicIdRole).toString();
    const bool fromSearch = searchShown();
    showTopic(id);
    // Stay on the search page when a topic was chosen from it, so the user can look further.
    if (fromSearch)
        m_tabs->setCurrentWidget(m_searchPage);
}

} // namespace kesto
