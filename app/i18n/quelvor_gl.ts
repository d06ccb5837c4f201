<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- What Qt's own Galician catalogue (qt_gl.qm) lacks for the dialogs the window shows:
     loaded after it, so that these win where both have a text. -->
<TS version="2.1" language="gl_ES">
<context>
    <name>QPlatformTheme</name>
    <message><source>OK</source><translation>Aceptar</translation></message>
    <message><source>Save</source><translation>Gardar</translation></message>
    <message><source>Save All</source><translation>Gardar todo</translation></message>
    <message><source>Open</source><translation>Abrir</translation></message>
    <message><source>&amp;Yes</source><translation>&amp;Si</translation></message>
    <message><source>Yes to &amp;All</source><translation>Si a &amp;todo</translation></message>
    <message><source>&amp;No</source><translation>&amp;Non</translation></message>
    <message><source>N&amp;o to All</source><translation>N&amp;on a todo</translation></message>
    <message><source>Abort</source><translation>Interromper</translation></message>
    <message><source>Retry</source><translation>Tentar de novo</translation></message>
    <message><source>Ignore</source><translation>Ignorar</translation></message>
    <message><source>Close</source><translation>Pechar</translation></message>
    <message><source>Cancel</source><translation>Cancelar</translation></message>
    <message><source>Discard</source><translation>Descartar</translation></message>
    <message><source>Don&apos;t Save</source><translation>Non gardar</translation></message>
    <message><source>Close without Saving</source><translation>Pechar sen gardar</translation></message>
    <message><source>Help</source><translation>Axuda</translation></message>
    <message><source>Apply</source><translation>Aplicar</translation></message>
    <message><source>Reset</source><translation>Restablecer</translation></message>
    <message><source>Restore Defaults</source><translation>Restaurar os valores predeterminados</translation></message>
</context>
<context>
    <name>QColorDialog</name>
    <message><source>&amp;Pick Screen Color</source><translation>&amp;Coller unha cor da pantalla</translation></message>
    <message><source>Cursor at %1, %2
Press ESC to cancel</source><translation>Cursor en %1, %2
Prema Esc para cancelar</translation></message>
</context>
<context>
    <name>QAbstractFileIconProvider</name>
    <message><source>Drive</source><translation>Unidade</translation></message>
    <message><source>Folder</source><comment>All other platforms</comment><translation>Cartafol</translation></message>
    <message><source>Unknown</source><translation>Descoñecido</translation></message>
</context>
<context>
    <name>QFileDialog</name>
    <!-- Qt's catalogue drops the blank, giving "MostrarTamaño" in the column menu. -->
    <message><source>Show </source><translation>Mostrar </translation></message>
    <!-- What a screen reader says of the side bar and the list of files. -->
    <message><source>Sidebar</source><translation>Barra lateral</translation></message>
    <message><source>Files</source><translation>Ficheiros</translation></message>
    <message><source>Are you sure you want to delete &apos;%1&apos;?</source><translation>Seguro que quere borrar «%1»?</translation></message>
</context>
</TS>
