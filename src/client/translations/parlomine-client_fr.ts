<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>client::ChatConnection</name>
    <message>
        <source>no answer within %1 seconds</source>
        <translation>pas de réponse en %1 secondes</translation>
    </message>
    <message>
        <source>the server sent a message too long to accept</source>
        <translation>le serveur a envoyé un message trop long</translation>
    </message>
    <message>
        <source>the server closed the connection</source>
        <translation>le serveur a fermé la connexion</translation>
    </message>
</context>
<context>
    <name>client::ClientLog</name>
    <message>
        <source>---------- new messages ----------</source>
        <translation>---------- nouveaux messages ----------</translation>
    </message>
    <message>
        <source>has joined the room.</source>
        <translation>est entré dans le salon.</translation>
    </message>
    <message>
        <source>has left the room.</source>
        <translation>a quitté le salon.</translation>
    </message>
</context>
<context>
    <name>client::ClientTray</name>
    <message>
        <source>Show Parlomine Client</source>
        <translation>Afficher le client Parlomine</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Se connecter</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Quitter</translation>
    </message>
    <message>
        <source>%1 (%2 unread)</source>
        <translation>%1 (%2 non lus)</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>Se déconnecter</translation>
    </message>
</context>
<context>
    <name>client::ClientWindow</name>
    <message>
        <source>The server&apos;s text cannot carry %1: %2 would arrive as &quot;?&quot;. Send again to send it so, or change it.</source>
        <translation>Le texte du serveur ne peut pas transmettre %1 : %2 arriverait en « ? ». Envoyez à nouveau pour l’envoyer ainsi, ou modifiez-le.</translation>
    </message>
    <message>
        <source>this character</source>
        <translation>ce caractère</translation>
    </message>
    <message>
        <source>these characters</source>
        <translation>ces caractères</translation>
    </message>
    <message>
        <source>(to %1) %2</source>
        <translation>(à %1) %2</translation>
    </message>
    <message>
        <source>%1 (to %2)</source>
        <translation>%1 (à %2)</translation>
    </message>
    <message>
        <source>1 second</source>
        <translation>1 seconde</translation>
    </message>
    <message>
        <source>%1 seconds</source>
        <translation>%1 secondes</translation>
    </message>
    <message>
        <source>&gt; Connected to %1 as %2.</source>
        <translation>&gt; Connecté à %1 en tant que %2.</translation>
    </message>
    <message>
        <source>&gt; Cannot connect to %1: %2.</source>
        <translation>&gt; Impossible de se connecter à %1 : %2.</translation>
    </message>
    <message>
        <source>Stopped after %1 attempts: check the server&apos;s name or address.</source>
        <translation>Abandon après %1 tentatives : vérifiez le nom ou l’adresse du serveur.</translation>
    </message>
    <message>
        <source>&gt; Disconnected from %1.</source>
        <translation>&gt; Déconnecté de %1.</translation>
    </message>
    <message>
        <source>&gt; The connection to %1 was lost: %2.</source>
        <translation>&gt; La connexion à %1 a été perdue : %2.</translation>
    </message>
    <message>
        <source>%1 has left: messages go to everyone again.</source>
        <translation>%1 est parti : les messages vont de nouveau à tout le monde.</translation>
    </message>
    <message>
        <source>A name cannot hold %1: %2. The server&apos;s text has no such characters, and others would see &quot;?&quot; in their place.</source>
        <translation>Un nom ne peut pas contenir %1 : %2. Le texte du serveur n’a pas ces caractères, et les autres verraient « ? » à leur place.</translation>
    </message>
    <message>
        <source>&gt; Stopped trying to reach %1.</source>
        <translation>&gt; Plus de tentatives pour joindre %1.</translation>
    </message>
    <message>
        <source>Trying again in %1.</source>
        <translation>Nouvel essai dans %1.</translation>
    </message>
    <message>
        <source>%1 is no longer here: messages go to everyone again.</source>
        <translation>%1 n’est plus là : les messages vont de nouveau à tout le monde.</translation>
    </message>
    <message>
        <source>host name or address</source>
        <translation>nom d’hôte ou adresse</translation>
    </message>
    <message>
        <source>your name</source>
        <translation>votre nom</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Se connecter</translation>
    </message>
    <message>
        <source>Reconnect</source>
        <translation>Se reconnecter</translation>
    </message>
    <message>
        <source>Write a message and press Enter</source>
        <translation>Écrivez un message et appuyez sur Entrée</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Envoyer</translation>
    </message>
    <message>
        <source>Send to &amp;all</source>
        <translation>Envoyer à &amp;tous</translation>
    </message>
    <message>
        <source>&amp;Notifications</source>
        <translation>&amp;Notifications</translation>
    </message>
    <message>
        <source>A desktop notification for each message that comes while this window is not active. Messages that name you always notify.</source>
        <translation>Une notification pour chaque message reçu quand cette fenêtre n’est pas active. Les messages qui vous nomment notifient toujours.</translation>
    </message>
    <message>
        <source>&amp;Times</source>
        <translation>&amp;Heures</translation>
    </message>
    <message>
        <source>The time (HH:MM) before each line of the log</source>
        <translation>L’heure (HH:MM) devant chaque ligne du journal</translation>
    </message>
    <message>
        <source>Connect at &amp;start</source>
        <translation>Se connecter au &amp;démarrage</translation>
    </message>
    <message>
        <source>Connect to this server by itself when the program starts; on once a connection has succeeded.</source>
        <translation>Se connecter tout seul à ce serveur au démarrage du programme ; activé dès qu’une connexion a réussi.</translation>
    </message>
    <message>
        <source>Server</source>
        <translation>Serveur</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>Se déconnecter</translation>
    </message>
    <message>
        <source>To everyone</source>
        <translation>À tout le monde</translation>
    </message>
    <message>
        <source>To %1 (everyone sees it)</source>
        <translation>À %1 (tout le monde le voit)</translation>
    </message>
    <message>
        <source>&amp;History</source>
        <translation>&amp;Historique</translation>
    </message>
    <message>
        <source>Keep the log of each server on disk</source>
        <translation>Garder le journal de chaque serveur sur le disque</translation>
    </message>
    <message>
        <source>What is said, kept in your data folder as plain text, one file per server</source>
        <translation>Ce qui est dit, gardé en texte brut dans votre dossier de données, un fichier par serveur</translation>
    </message>
    <message>
        <source>Lines shown at start</source>
        <translation>Lignes montrées au démarrage</translation>
    </message>
    <message>
        <source>Forget this server&apos;s log</source>
        <translation>Oublier le journal de ce serveur</translation>
    </message>
    <message>
        <source>---------- said before, from the history ----------</source>
        <translation>---------- dit auparavant, d’après l’historique ----------</translation>
    </message>
    <message>
        <source>Parlomine Client keeps running in the tray, to tell you of new messages. Its icon shows the window again; &quot;Quit&quot; in its menu ends it.</source>
        <translation>Le client Parlomine continue dans la zone de notification, pour vous signaler les nouveaux messages. Son icône rouvre la fenêtre ; « Quitter » dans son menu le ferme.</translation>
    </message>
</context>
<context>
    <name>client::DesktopNotifier</name>
    <message>
        <source>Show</source>
        <translation>Afficher</translation>
    </message>
</context>
</TS>
