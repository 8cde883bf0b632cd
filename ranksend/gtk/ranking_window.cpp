// The dialog's widgets in the Windows dialog's arrangement: the two labelled entries, the note
// under the comment, the ranking display button at the left of the bottom row and Send and
// Decline at its right.
#include "ranking_window.h"

#include <utility>

#include "cp932_utf8_text.h"
#include "ranking_dialog.h"
#include "ranking_dialog_texts.h"

namespace {

// Builds the dialog once in the RankingWindow constructor, then turns each button click, Escape
// press and close request into a message for handleRankingMessage. Clicks and Escape go through
// command() with a control id, the window's close button through close(), and both use the same
// platform_ and scoreFilePath_. The callbacks hold the plain address of the RankingWindow, so the
// object has to stay where it is for as long as the window can send signals.
GtkWidget* label(const char* cp932Text) {
    GtkWidget* widget = gtk_label_new(utf8FromCp932(cp932Text).c_str());
    gtk_widget_set_halign(widget, GTK_ALIGN_START);
    return widget;
}

GtkWidget* entry(int widthChars) {
    GtkWidget* widget = gtk_entry_new();
    gtk_entry_set_width_chars(GTK_ENTRY(widget), widthChars);
    // Enter in an entry presses the default button, Send, as in the Windows dialog.
    gtk_entry_set_activates_default(GTK_ENTRY(widget), TRUE);
    return widget;
}

// The data of one button's click handler, allocated in button() and owned by the signal
// connection.
struct ButtonCommand {
    RankingWindow* window;
    std::uint16_t controlId;
};

void onButtonClicked(GtkButton*, gpointer data) {
    const auto* command = static_cast<const ButtonCommand*>(data);
    command->window->command(command->controlId);
}

// GTK calls this when the handler is disconnected, as when the button is destroyed, so the
// ButtonCommand lives as long as the handler that reads it.
void freeButtonCommand(gpointer data, GClosure*) { delete static_cast<ButtonCommand*>(data); }

GtkWidget* button(const char* cp932Text, RankingWindow* window, std::uint16_t controlId) {
    GtkWidget* widget = gtk_button_new_with_label(utf8FromCp932(cp932Text).c_str());
    g_signal_connect_data(widget, "clicked", G_CALLBACK(onButtonClicked),
                          new ButtonCommand{window, controlId}, freeButtonCommand,
                          static_cast<GConnectFlags>(0));
    return widget;
}

// FALSE lets other keys go on to the focused entry; TRUE ends the handling of Escape here.
gboolean onKeyPress(GtkWidget*, GdkEventKey* event, gpointer data) {
    // Escape is the Decline button's command, as the Windows dialog gives it.
    if (event->keyval != GDK_KEY_Escape) return FALSE;
    static_cast<RankingWindow*>(data)->command(kDeclineButtonId);
    return TRUE;
}

// TRUE keeps GTK from destroying the window by default, which leaves the outcome to the close
// message.
gboolean onDelete(GtkWidget*, GdkEvent*, gpointer data) {
    static_cast<RankingWindow*>(data)->close();
    return TRUE;
}

}  // namespace

RankingWindow::RankingWindow(std::string scoreFilePath)
    : scoreFilePath_(std::move(scoreFilePath)),
      window_(gtk_window_new(GTK_WINDOW_TOPLEVEL)),
      name_(entry(14)),
      comment_(entry(32)) {
    gtk_window_set_title(GTK_WINDOW(window_), utf8FromCp932(ranking_dialog_texts::kTitle).c_str());
    gtk_window_set_resizable(GTK_WINDOW(window_), FALSE);
    gtk_container_set_border_width(GTK_CONTAINER(window_), 12);
    // The platform stores these widget pointers, so they must exist first; it is made before any
    // signal is connected because command() and close() dereference platform_.
    platform_ = std::make_unique<GtkRankingPlatform>(GTK_WINDOW(window_), GTK_ENTRY(name_),
                                                     GTK_ENTRY(comment_));

    GtkWidget* grid = gtk_grid_new();
    gtk_grid_set_row_spacing(GTK_GRID(grid), 6);
    gtk_grid_set_column_spacing(GTK_GRID(grid), 8);
    gtk_widget_set_halign(name_, GTK_ALIGN_START);
    gtk_grid_attach(GTK_GRID(grid), label(ranking_dialog_texts::kNameLabel), 0, 0, 1, 1);
    gtk_grid_attach(GTK_GRID(grid), name_, 1, 0, 1, 1);
    gtk_grid_attach(GTK_GRID(grid), label(ranking_dialog_texts::kCommentLabel), 0, 1, 1, 1);
    gtk_grid_attach(GTK_GRID(grid), comment_, 1, 1, 1, 1);
    gtk_grid_attach(GTK_GRID(grid), label(ranking_dialog_texts::kCommentNote), 1, 2, 1, 1);

    GtkWidget* buttons = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
    gtk_widget_set_margin_top(buttons, 6);
    GtkWidget* send = button(ranking_dialog_texts::kSend, this, kSendButtonId);
    gtk_box_pack_start(GTK_BOX(buttons),
                       button(ranking_dialog_texts::kShowRanking, this, kShowRankingButtonId),
                       FALSE, FALSE, 0);
    // Boxes fill from the right with pack_end, so Decline, packed first, takes the edge and Send
    // stands to its left.
    gtk_box_pack_end(GTK_BOX(buttons),
                     button(ranking_dialog_texts::kDecline, this, kDeclineButtonId), FALSE, FALSE,
                     0);
    gtk_box_pack_end(GTK_BOX(buttons), send, FALSE, FALSE, 0);
    gtk_grid_attach(GTK_GRID(grid), buttons, 0, 3, 2, 1);
    gtk_container_add(GTK_CONTAINER(window_), grid);

    // A widget must be able to be the default before the window accepts it as one; Enter in the
    // entries relies on this.
    gtk_widget_set_can_default(send, TRUE);
    gtk_window_set_default(GTK_WINDOW(window_), send);
    g_signal_connect(window_, "key-press-event", G_CALLBACK(onKeyPress), this);
    g_signal_connect(window_, "delete-event", G_CALLBACK(onDelete), this);
    gtk_widget_show_all(window_);
    gtk_widget_grab_focus(name_);
}

void RankingWindow::command(std::uint16_t controlId) {
    handleRankingMessage(*platform_, kCommandMessage, controlId, scoreFilePath_);
}

void RankingWindow::close() { handleRankingMessage(*platform_, kCloseMessage, 0, scoreFilePath_); }
