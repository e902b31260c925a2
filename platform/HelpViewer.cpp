/*
 * Builds a help window with two tabs beside a text pane and keeps the lists, the search field and
 * the shown topic in step. Text typed in the search field goes to Narrow, which refills the
 * keyword list, and from there to KeywordChosen, which lists the topics of the current keyword. A
 * chosen topic item hands its id to TopicItemChosen and on to ShowTopic, where the text pane is
 * filled. The lists are built from Help, so SetHelpFile rebuilds them when it replaces it.
 */
#include "platform/HelpViewer.h"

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

constexpr int TopicIdRole = Qt::UserRole;

// The title is what the user sees; the id travels in TopicIdRole. The item has no owner until a
// list takes it through addItem.
QListWidgetItem* TopicItem(const HelpTopic& topic) {
    auto* item = new QListWidgetItem(topic.Title);
    item->setData(TopicIdRole, topic.Id);
    return item;
}

} // namespace

HelpViewer::HelpViewer(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("KESTO ヘルプ"));
    setSizeGripEnabled(true);
    // An open help window never keeps the program running once the main window is closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(840, 520);

    // Widgets made here without a parent get one when a tab, splitter or layout takes them in, and
    // are then deleted with the dialog.
    Tabs = new QTabWidget;
    Topics = new QListWidget;
    Topics->setObjectName(QStringLiteral("TopicList"));
    Tabs->addTab(Topics, QStringLiteral("目次"));

    auto* searchPage = new QWidget;
    auto* searchLayout = new QVBoxLayout(searchPage);
    searchLayout->addWidget(new QLabel(QStringLiteral("調べたい言葉を入力してください:")));
    Search = new QLineEdit;
    Search->setObjectName(QStringLiteral("SearchEdit"));
    searchLayout->addWidget(Search);
    Keywords = new QListWidget;
    Keywords->setObjectName(QStringLiteral("KeywordList"));
    searchLayout->addWidget(Keywords, 2);
    searchLayout->addWidget(new QLabel(QStringLiteral("該当するトピック:")));
    KeywordTopics = new QListWidget;
    KeywordTopics->setObjectName(QStringLiteral("KeywordTopicList"));
    searchLayout->addWidget(KeywordTopics, 1);
    Tabs->addTab(searchPage, QStringLiteral("キーワード"));

    auto* textPage = new QWidget;
    auto* textLayout = new QVBoxLayout(textPage);
    textLayout->setContentsMargins(0, 0, 0, 0);
    TopicTitle = new QLabel;
    QFont titleFont = TopicTitle->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    TopicTitle->setFont(titleFont);
    textLayout->addWidget(TopicTitle);
    Text = new QTextBrowser;
    Text->setObjectName(QStringLiteral("TopicText"));
    // The topics are laid out by hand in the file, with columns of full-width and half-width
    // characters: show them unwrapped in the program's fixed-pitch face.
    Text->setLineWrapMode(QTextEdit::NoWrap);
    Text->setFont(QFont(QStringLiteral("System")));
    textLayout->addWidget(Text);

    auto* splitter = new QSplitter;
    splitter->addWidget(Tabs);
    splitter->addWidget(textPage);
    splitter->setStretchFactor(1, 1);
    // 230 + 610 is the 840 of the initial window width; on resizing, the stretch factor gives the
    // extra width to the text side.
    splitter->setSizes({230, 610});

    auto* close = new QPushButton(QStringLiteral("閉じる"));
    // Push buttons in a dialog are auto-default, so without this Enter in the search field would
    // also press this button and hide the window.
    close->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter);
    layout->addLayout(buttons);

    connect(close, &QPushButton::clicked, this, &QDialog::hide);
    connect(Search, &QLineEdit::textEdited, this, &HelpViewer::Narrow);
    // Enter in the search field opens what the list has chosen, not the dialog's default.
    connect(Search, &QLineEdit::returnPressed, this, [this] {
        if (KeywordTopics->count() > 0)
            TopicItemChosen(KeywordTopics->item(0));
    });
    connect(Keywords, &QListWidget::currentRowChanged, this, [this] { KeywordChosen(); });
    connect(Keywords, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        // setText does not emit textEdited, so Narrow does not run: the keyword list keeps its
        // rows and `item` stays valid.
        Search->setText(item->text());
        KeywordChosen();
    });
    connect(KeywordTopics, &QListWidget::itemActivated, this, &HelpViewer::TopicItemChosen);
    connect(KeywordTopics, &QListWidget::itemClicked, this, &HelpViewer::TopicItemChosen);
    connect(Topics, &QListWidget::itemActivated, this, &HelpViewer::TopicItemChosen);
    connect(Topics, &QListWidget::itemClicked, this, &HelpViewer::TopicItemChosen);
}

void HelpViewer::SetHelpFile(const HelpFile& help) {
    Help = help;
    Topics->clear();
    for (const HelpTopic& topic : Help.Topics())
        Topics->addItem(TopicItem(topic));
    // Applies the text still in the search field to the new file's keywords, which also refills
    // the topics below them.
    Narrow(Search->text());
    // ShowTopic leaves CurrentId alone when it fails, so the old id is copied and cleared first;
    // otherwise it could outlive a file that lacks the topic.
    const QString shown = CurrentId;
    CurrentId.clear();
    if (!ShowTopic(shown))
        ShowTopic(HelpFile::ContentsId);
}

bool HelpViewer::ShowTopic(const QString& id) {
    const HelpTopic* topic = Help.Find(id);
    if (!topic)
        return false;
    // Nothing is changed before this point, so an unknown id leaves the shown topic and the tab as
    // they were.
    CurrentId = topic->Id;
    TopicTitle->setText(topic->Title);
    Text->setPlainText(topic->Body);
    for (int row = 0; row < Topics->count(); ++row)
        if (Topics->item(row)->data(TopicIdRole).toString() == id) {
            QSignalBlocker quiet(Topics);
            Topics->setCurrentRow(row);
        }
    Tabs->setCurrentIndex(0);
    return true;
}

void HelpViewer::ShowSearch(const QString& keyword) {
    Tabs->setCurrentIndex(1);
    Search->setText(keyword);
    // Called directly because setText does not emit textEdited, which is what runs Narrow for
    // typed text.
    Narrow(keyword);
    Search->setFocus();
    Search->selectAll();
}

bool HelpViewer::SearchShown() const {
    return Tabs->currentIndex() == 1;
}

QString HelpViewer::SearchText() const {
    return Search->text();
}

QStringList HelpViewer::ListedKeywords() const {
    QStringList listed;
    for (int row = 0; row < Keywords->count(); ++row)
        listed.append(Keywords->item(row)->text());
    return listed;
}

QStringList HelpViewer::ListedTopicIds() const {
    QStringList listed;
    for (int row = 0; row < KeywordTopics->count(); ++row)
        listed.append(KeywordTopics->item(row)->data(TopicIdRole).toString());
    return listed;
}

void HelpViewer::Narrow(const QString& typed) {
    const QStringList matching = MatchKeywords(Help.Keywords(), typed);
    {
        // Clearing and selecting would each emit currentRowChanged and rebuild the topic list
        // midway; with the signals held back, the call after this block does it once.
        QSignalBlocker quiet(Keywords);
        Keywords->clear();
        Keywords->addItems(matching);
        // As in a partial-key search, the best match is chosen as the user types.
        if (!typed.trimmed().isEmpty() && !matching.isEmpty())
            Keywords->setCurrentRow(0);
    }
    KeywordChosen();
}

// With no current keyword, as after a blank search, the topic list is left empty.
void HelpViewer::KeywordChosen() {
    KeywordTopics->clear();
    const QListWidgetItem* item = Keywords->currentItem();
    if (!item)
        return;
    for (const HelpTopic* topic : Help.TopicsFor(item->text()))
        KeywordTopics->addItem(TopicItem(*topic));
}

void HelpViewer::TopicItemChosen(QListWidgetItem* item) {
    if (!item)
        return;
    const QString id = item->data(TopicIdRole).toString();
    // Must be read before ShowTopic, which switches to the contents tab.
    const bool fromSearch = SearchShown();
    ShowTopic(id);
    // Stay on the search page when a topic was chosen from it, so the user can look further.
    if (fromSearch)
        Tabs->setCurrentIndex(1);
}

} // namespace kesto
