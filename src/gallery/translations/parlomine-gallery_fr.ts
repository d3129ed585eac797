<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>gallery::GalleryWindow</name>
    <message>
        <source>Parlomine Widget Gallery</source>
        <translation>Galerie de composants Parlomine</translation>
    </message>
    <message>
        <source>Items</source>
        <translation>Éléments</translation>
    </message>
    <message>
        <source>Drives</source>
        <translation>Lecteurs</translation>
    </message>
    <message>
        <source>Folders</source>
        <translation>Dossiers</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Fichiers</translation>
    </message>
    <message>
        <source>Folder tree</source>
        <translation>Arborescence</translation>
    </message>
    <message>
        <source>Folder tree with files</source>
        <translation>Arborescence avec fichiers</translation>
    </message>
    <message>
        <source>Browse…</source>
        <translation>Parcourir…</translation>
    </message>
    <message>
        <source>Mode</source>
        <translation>Mode</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Dossier</translation>
    </message>
    <message>
        <source>McImageList: the icons of the list&apos;s items</source>
        <translation>McImageList : les icônes des éléments de la liste</translation>
    </message>
    <message>
        <source>Add picture…</source>
        <translation>Ajouter une image…</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Retirer</translation>
    </message>
    <message>
        <source>Swap with</source>
        <translation>Échanger avec</translation>
    </message>
    <message>
        <source>Picture</source>
        <translation>Image</translation>
    </message>
    <message>
        <source>Pictures (*.png *.bmp *.jpg *.ico *.svg)</source>
        <translation>Images (*.png *.bmp *.jpg *.ico *.svg)</translation>
    </message>
</context>
<context>
    <name>gallery::PropertyPanel</name>
    <message>
        <source>None</source>
        <translation>Aucun</translation>
    </message>
    <message>
        <source>Horizontal</source>
        <translation>Horizontal</translation>
    </message>
    <message>
        <source>Horizontal, mirrored</source>
        <translation>Horizontal, en miroir</translation>
    </message>
    <message>
        <source>Vertical</source>
        <translation>Vertical</translation>
    </message>
    <message>
        <source>Vertical, mirrored</source>
        <translation>Vertical, en miroir</translation>
    </message>
    <message>
        <source>Diagonal down</source>
        <translation>Diagonale descendante</translation>
    </message>
    <message>
        <source>Diagonal up</source>
        <translation>Diagonale montante</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Texte</translation>
    </message>
    <message>
        <source>Background</source>
        <translation>Fond</translation>
    </message>
    <message>
        <source>Selection</source>
        <translation>Sélection</translation>
    </message>
    <message>
        <source>Selected text</source>
        <translation>Texte sélectionné</translation>
    </message>
    <message>
        <source>Background gradient</source>
        <translation>Dégradé du fond</translation>
    </message>
    <message>
        <source>Background gradient to</source>
        <translation>Dégradé du fond vers</translation>
    </message>
    <message>
        <source>Selection gradient</source>
        <translation>Dégradé de la sélection</translation>
    </message>
    <message>
        <source>Selection gradient to</source>
        <translation>Dégradé de la sélection vers</translation>
    </message>
    <message>
        <source>Grid lines</source>
        <translation>Lignes de grille</translation>
    </message>
    <message>
        <source>Grid colour</source>
        <translation>Couleur de la grille</translation>
    </message>
    <message>
        <source>Row height</source>
        <translation>Hauteur des lignes</translation>
    </message>
    <message>
        <source>Order</source>
        <translation>Ordre</translation>
    </message>
    <message>
        <source>As added</source>
        <translation>Dans l’ordre d’ajout</translation>
    </message>
    <message>
        <source>Ascending</source>
        <translation>Croissant</translation>
    </message>
    <message>
        <source>Descending</source>
        <translation>Décroissant</translation>
    </message>
    <message>
        <source>Alignment</source>
        <translation>Alignement</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>À gauche</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>À droite</translation>
    </message>
    <message>
        <source>Centre</source>
        <translation>Centré</translation>
    </message>
    <message>
        <source>Icons</source>
        <translation>Icônes</translation>
    </message>
    <message>
        <source>Stretch icons</source>
        <translation>Étirer les icônes</translation>
    </message>
    <message>
        <source>Full row selection</source>
        <translation>Sélection de la ligne entière</translation>
    </message>
    <message>
        <source>Focus rectangle</source>
        <translation>Cadre de focus</translation>
    </message>
    <message>
        <source>Multiple selection</source>
        <translation>Sélection multiple</translation>
    </message>
    <message>
        <source>Flat scroll bars</source>
        <translation>Barres de défilement plates</translation>
    </message>
    <message>
        <source>Hide unneeded scroll bars</source>
        <translation>Masquer les barres de défilement inutiles</translation>
    </message>
    <message>
        <source>File filter</source>
        <translation>Filtre de fichiers</translation>
    </message>
    <message>
        <source>Hidden files</source>
        <translation>Fichiers cachés</translation>
    </message>
</context>
</TS>
