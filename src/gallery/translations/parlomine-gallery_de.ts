<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>gallery::GalleryWindow</name>
    <message>
        <source>Parlomine Widget Gallery</source>
        <translation>Parlomine-Steuerelemente-Galerie</translation>
    </message>
    <message>
        <source>Items</source>
        <translation>Einträge</translation>
    </message>
    <message>
        <source>Drives</source>
        <translation>Laufwerke</translation>
    </message>
    <message>
        <source>Folders</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Dateien</translation>
    </message>
    <message>
        <source>Folder tree</source>
        <translation>Ordnerbaum</translation>
    </message>
    <message>
        <source>Folder tree with files</source>
        <translation>Ordnerbaum mit Dateien</translation>
    </message>
    <message>
        <source>Browse…</source>
        <translation>Durchsuchen…</translation>
    </message>
    <message>
        <source>Mode</source>
        <translation>Modus</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source>McImageList: the icons of the list&apos;s items</source>
        <translation>McImageList: die Symbole der Listeneinträge</translation>
    </message>
    <message>
        <source>Add picture…</source>
        <translation>Bild hinzufügen…</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>Swap with</source>
        <translation>Tauschen mit</translation>
    </message>
    <message>
        <source>Picture</source>
        <translation>Bild</translation>
    </message>
    <message>
        <source>Pictures (*.png *.bmp *.jpg *.ico *.svg)</source>
        <translation>Bilder (*.png *.bmp *.jpg *.ico *.svg)</translation>
    </message>
</context>
<context>
    <name>gallery::PropertyPanel</name>
    <message>
        <source>None</source>
        <translation>Keiner</translation>
    </message>
    <message>
        <source>Horizontal</source>
        <translation>Waagerecht</translation>
    </message>
    <message>
        <source>Horizontal, mirrored</source>
        <translation>Waagerecht, gespiegelt</translation>
    </message>
    <message>
        <source>Vertical</source>
        <translation>Senkrecht</translation>
    </message>
    <message>
        <source>Vertical, mirrored</source>
        <translation>Senkrecht, gespiegelt</translation>
    </message>
    <message>
        <source>Diagonal down</source>
        <translation>Diagonal fallend</translation>
    </message>
    <message>
        <source>Diagonal up</source>
        <translation>Diagonal steigend</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>Background</source>
        <translation>Hintergrund</translation>
    </message>
    <message>
        <source>Selection</source>
        <translation>Auswahl</translation>
    </message>
    <message>
        <source>Selected text</source>
        <translation>Ausgewählter Text</translation>
    </message>
    <message>
        <source>Background gradient</source>
        <translation>Hintergrundverlauf</translation>
    </message>
    <message>
        <source>Background gradient to</source>
        <translation>Hintergrundverlauf bis</translation>
    </message>
    <message>
        <source>Selection gradient</source>
        <translation>Auswahlverlauf</translation>
    </message>
    <message>
        <source>Selection gradient to</source>
        <translation>Auswahlverlauf bis</translation>
    </message>
    <message>
        <source>Grid lines</source>
        <translation>Gitterlinien</translation>
    </message>
    <message>
        <source>Grid colour</source>
        <translation>Gitterfarbe</translation>
    </message>
    <message>
        <source>Row height</source>
        <translation>Zeilenhöhe</translation>
    </message>
    <message>
        <source>Order</source>
        <translation>Reihenfolge</translation>
    </message>
    <message>
        <source>As added</source>
        <translation>Wie hinzugefügt</translation>
    </message>
    <message>
        <source>Ascending</source>
        <translation>Aufsteigend</translation>
    </message>
    <message>
        <source>Descending</source>
        <translation>Absteigend</translation>
    </message>
    <message>
        <source>Alignment</source>
        <translation>Ausrichtung</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Links</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Rechts</translation>
    </message>
    <message>
        <source>Centre</source>
        <translation>Mitte</translation>
    </message>
    <message>
        <source>Icons</source>
        <translation>Symbole</translation>
    </message>
    <message>
        <source>Stretch icons</source>
        <translation>Symbole strecken</translation>
    </message>
    <message>
        <source>Full row selection</source>
        <translation>Ganze Zeile auswählen</translation>
    </message>
    <message>
        <source>Focus rectangle</source>
        <translation>Fokusrahmen</translation>
    </message>
    <message>
        <source>Multiple selection</source>
        <translation>Mehrfachauswahl</translation>
    </message>
    <message>
        <source>Flat scroll bars</source>
        <translation>Flache Bildlaufleisten</translation>
    </message>
    <message>
        <source>Hide unneeded scroll bars</source>
        <translation>Unnötige Bildlaufleisten ausblenden</translation>
    </message>
    <message>
        <source>File filter</source>
        <translation>Dateifilter</translation>
    </message>
    <message>
        <source>Hidden files</source>
        <translation>Versteckte Dateien</translation>
    </message>
</context>
</TS>
