<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>client::ChatConnection</name>
    <message>
        <source>no answer within %1 seconds</source>
        <translation>keine Antwort innerhalb von %1 Sekunden</translation>
    </message>
    <message>
        <source>the server sent a message too long to accept</source>
        <translation>der Server hat eine zu lange Nachricht geschickt</translation>
    </message>
    <message>
        <source>the server closed the connection</source>
        <translation>der Server hat die Verbindung geschlossen</translation>
    </message>
</context>
<context>
    <name>client::ClientLog</name>
    <message>
        <source>---------- new messages ----------</source>
        <translation>---------- neue Nachrichten ----------</translation>
    </message>
    <message>
        <source>has joined the room.</source>
        <translation>hat den Raum betreten.</translation>
    </message>
    <message>
        <source>has left the room.</source>
        <translation>hat den Raum verlassen.</translation>
    </message>
</context>
<context>
    <name>client::ClientTray</name>
    <message>
        <source>Show Parlomine Client</source>
        <translation>Parlomine-Client zeigen</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Verbinden</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>%1 (%2 unread)</source>
        <translation>%1 (%2 ungelesen)</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>Trennen</translation>
    </message>
</context>
<context>
    <name>client::ClientWindow</name>
    <message>
        <source>The server&apos;s text cannot carry %1: %2 would arrive as &quot;?&quot;. Send again to send it so, or change it.</source>
        <translation>Der Text des Servers kann %1 nicht übertragen: %2 käme als „?“ an. Nochmals senden, um es so zu schicken, oder ändern.</translation>
    </message>
    <message>
        <source>this character</source>
        <translation>dieses Zeichen</translation>
    </message>
    <message>
        <source>these characters</source>
        <translation>diese Zeichen</translation>
    </message>
    <message>
        <source>(to %1) %2</source>
        <translation>(an %1) %2</translation>
    </message>
    <message>
        <source>%1 (to %2)</source>
        <translation>%1 (an %2)</translation>
    </message>
    <message>
        <source>1 second</source>
        <translation>1 Sekunde</translation>
    </message>
    <message>
        <source>%1 seconds</source>
        <translation>%1 Sekunden</translation>
    </message>
    <message>
        <source>&gt; Connected to %1 as %2.</source>
        <translation>&gt; Verbunden mit %1 als %2.</translation>
    </message>
    <message>
        <source>&gt; Cannot connect to %1: %2.</source>
        <translation>&gt; Keine Verbindung zu %1: %2.</translation>
    </message>
    <message>
        <source>Stopped after %1 attempts: check the server&apos;s name or address.</source>
        <translation>Nach %1 Versuchen aufgegeben: bitte Namen oder Adresse des Servers prüfen.</translation>
    </message>
    <message>
        <source>&gt; Disconnected from %1.</source>
        <translation>&gt; Von %1 getrennt.</translation>
    </message>
    <message>
        <source>&gt; The connection to %1 was lost: %2.</source>
        <translation>&gt; Die Verbindung zu %1 ist abgerissen: %2.</translation>
    </message>
    <message>
        <source>%1 has left: messages go to everyone again.</source>
        <translation>%1 ist gegangen: Nachrichten gehen wieder an alle.</translation>
    </message>
    <message>
        <source>A name cannot hold %1: %2. The server&apos;s text has no such characters, and others would see &quot;?&quot; in their place.</source>
        <translation>Ein Name kann %1 nicht enthalten: %2. Der Text des Servers kennt diese Zeichen nicht; die anderen sähen an ihrer Stelle „?“.</translation>
    </message>
    <message>
        <source>&gt; Stopped trying to reach %1.</source>
        <translation>&gt; Keine weiteren Versuche, %1 zu erreichen.</translation>
    </message>
    <message>
        <source>Trying again in %1.</source>
        <translation>Neuer Versuch in %1.</translation>
    </message>
    <message>
        <source>%1 is no longer here: messages go to everyone again.</source>
        <translation>%1 ist nicht mehr da: Nachrichten gehen wieder an alle.</translation>
    </message>
    <message>
        <source>host name or address</source>
        <translation>Rechnername oder Adresse</translation>
    </message>
    <message>
        <source>your name</source>
        <translation>Ihr Name</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Verbinden</translation>
    </message>
    <message>
        <source>Reconnect</source>
        <translation>Neu verbinden</translation>
    </message>
    <message>
        <source>Write a message and press Enter</source>
        <translation>Nachricht schreiben und Eingabe drücken</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Senden</translation>
    </message>
    <message>
        <source>Send to &amp;all</source>
        <translation>An &amp;alle senden</translation>
    </message>
    <message>
        <source>&amp;Notifications</source>
        <translation>&amp;Benachrichtigungen</translation>
    </message>
    <message>
        <source>A desktop notification for each message that comes while this window is not active. Messages that name you always notify.</source>
        <translation>Eine Benachrichtigung für jede Nachricht, die kommt, während dieses Fenster nicht aktiv ist. Nachrichten, die Sie nennen, benachrichtigen immer.</translation>
    </message>
    <message>
        <source>&amp;Times</source>
        <translation>&amp;Uhrzeit</translation>
    </message>
    <message>
        <source>The time (HH:MM) before each line of the log</source>
        <translation>Die Uhrzeit (HH:MM) vor jeder Zeile des Protokolls</translation>
    </message>
    <message>
        <source>Connect at &amp;start</source>
        <translation>Beim &amp;Start verbinden</translation>
    </message>
    <message>
        <source>Connect to this server by itself when the program starts; on once a connection has succeeded.</source>
        <translation>Beim Programmstart von selbst mit diesem Server verbinden; eingeschaltet, sobald eine Verbindung gelungen ist.</translation>
    </message>
    <message>
        <source>Server</source>
        <translation>Server</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>Trennen</translation>
    </message>
    <message>
        <source>To everyone</source>
        <translation>An alle</translation>
    </message>
    <message>
        <source>To %1 (everyone sees it)</source>
        <translation>An %1 (alle sehen es)</translation>
    </message>
    <message>
        <source>&amp;History</source>
        <translation>&amp;Verlauf</translation>
    </message>
    <message>
        <source>Keep the log of each server on disk</source>
        <translation>Das Protokoll jedes Servers auf der Platte behalten</translation>
    </message>
    <message>
        <source>What is said, kept in your data folder as plain text, one file per server</source>
        <translation>Was gesagt wird, als reiner Text in Ihrem Datenordner, eine Datei je Server</translation>
    </message>
    <message>
        <source>Lines shown at start</source>
        <translation>Beim Start gezeigte Zeilen</translation>
    </message>
    <message>
        <source>Forget this server&apos;s log</source>
        <translation>Das Protokoll dieses Servers vergessen</translation>
    </message>
    <message>
        <source>---------- said before, from the history ----------</source>
        <translation>---------- früher gesagt, aus dem Verlauf ----------</translation>
    </message>
    <message>
        <source>Parlomine Client keeps running in the tray, to tell you of new messages. Its icon shows the window again; &quot;Quit&quot; in its menu ends it.</source>
        <translation>Der Parlomine-Client läuft im Systemabschnitt der Kontrollleiste weiter, um Sie über neue Nachrichten zu informieren. Sein Symbol zeigt das Fenster wieder; „Beenden“ in seinem Menü beendet ihn.</translation>
    </message>
</context>
<context>
    <name>client::DesktopNotifier</name>
    <message>
        <source>Show</source>
        <translation>Zeigen</translation>
    </message>
</context>
</TS>
