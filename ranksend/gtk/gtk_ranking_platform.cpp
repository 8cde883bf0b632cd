// The dialog's entries, messages, browser and process on GTK 3. GTK's texts are UTF-8; they
// cross to and from the program's code page 932 here, so what the player typed becomes the
// same bytes as in the Windows program.
#include "gtk_ranking_platform.h"

#include <cstdlib>

#include "cp932_utf8_text.h"

std::string GtkRankingPlatform::readField(std::int32_t controlId, std::size_t maxBytes) {
    GtkEntry* entry = controlId == kNameFieldId      ? name_
                      : controlId == kCommentFieldId ? comment_
                                                     : nullptr;
    if (entry == nullptr) return {};
    std::string bytes = cp932FromUtf8(gtk_entry_get_text(entry));
    // Cut by bytes, as the Windows program reads its edit boxes: a cut may split a
    // double-byte character.
    if (bytes.size() > maxBytes) bytes.resize(maxBytes);
    return bytes;
}

void GtkRankingPlatform::showMessage(const char* text, const char* caption) {
    // No icon, as the Windows message box has none.
    GtkWidget* box = gtk_message_dialog_new(
        dialog_, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
        GTK_MESSAGE_OTHER, GTK_BUTTONS_OK, "%s", utf8FromCp932(text).c_str());
    gtk_window_set_title(GTK_WINDOW(box), utf8FromCp932(caption).c_str());
    // The text can be selected and copied, as Ctrl+C copies a Windows message box's text.
    GList* texts = gtk_container_get_children(
        GTK_CONTAINER(gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(box))));
    for (GList* item = texts; item != nullptr; item = item->next) {
        if (GTK_IS_LABEL(item->data)) gtk_label_set_selectable(GTK_LABEL(item->data), TRUE);
    }
    g_list_free(texts);
    gtk_dialog_run(GTK_DIALOG(box));
    gtk_widget_destroy(box);
}

void GtkRankingPlatform::openAddress(const std::string& address) {
    // The hand-off form is printable ASCII, which the browser's command receives unchanged.
    // Whether a browser was started is not reported, as on Windows.
    GError* error = nullptr;
    g_app_info_launch_default_for_uri(address.c_str(), nullptr, &error);
    if (error != nullptr) g_error_free(error);
}

void GtkRankingPlatform::endProgram(std::int32_t status) { std::exit(status); }
