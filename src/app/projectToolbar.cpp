/*
 * Creates the button bar at the top of the task window. Each button issues the projectMenu command
 * id of its menu entry, so a click and the menu reach the same command.
 */
#include "projectToolbar.h"

#include "buttonPictures.h"
#include "projectMenu.h"
#include "toolbar.h"

namespace orlun {

void projectToolbar::create(applicationWindow* window)
{
    using button = toolbar::pushButton;
    // Nine buttons in four groups split by separators: New, Open and Save; Undo and Redo; Cut,
    // Copy and Paste; and Help, which issues the help contents id. Each label holds two texts
    // divided by a semicolon, and each picture is taken from buttonPictures by name.
    toolbar::create(window, toolbar::style::tb_top,
                    {
                        button{projectMenu::fileNew, buttonPictures::get(buttonPictures::blankPage), "New;New File"},
                        button{projectMenu::fileOpen, buttonPictures::get(buttonPictures::openFolder), "Open;Open File"},
                        button{projectMenu::fileSave, buttonPictures::get(buttonPictures::diskette), "Save;Save File"},
                        toolbar::separator{},
                        button{projectMenu::editUndo, buttonPictures::get(buttonPictures::arrowBack), "Undo;Undo"},
                        button{projectMenu::editRedo, buttonPictures::get(buttonPictures::arrowOn), "Redo;Redo"},
                        toolbar::separator{},
                        button{projectMenu::editCut, buttonPictures::get(buttonPictures::scissors),
                               "Cut;Cut to Clipboard"},
                        button{projectMenu::editCopy, buttonPictures::get(buttonPictures::pageToClipboard),
                               "Copy;Copy to Clipboard"},
                        button{projectMenu::editPaste, buttonPictures::get(buttonPictures::pageFromClipboard),
                               "Paste;Paste from Clipboard"},
                        toolbar::separator{},
                        button{projectMenu::helpContents, buttonPictures::get(buttonPictures::questionMark),
                               "Help;Help"},
                    });
}

} // namespace orlun
