package ui.frmwork.plaz.browser;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.awt.Component;
import java.awt.Point;
import java.awt.Rectangle;
import java.awt.Toolkit;
import java.awt.Window;
import java.awt.datatransfer.Clipboard;
import java.awt.datatransfer.DataFlavor;
import java.awt.event.KeyEvent;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;
import java.util.stream.Stream;
import javax.swing.JComponent;
import javax.swing.JTable;
import javax.swing.UIManager;
import javax.swing.text.JTextComponent;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Tag;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.Timeout;
import ui.frmwork.plaz.browser.Snapshot.Category;
import ui.frmwork.plaz.browser.Snapshot.Item;
import ui.frmwork.plaz.browser.Snapshot.State;

/** A person at the window. */
@Timeout(250)
class BrowserTest extends Person {
    private static final Path SCRATCH = Path.of(System.getProperty("scratch"));
    private static final Path HANG = SCRATCH.resolve("hang");
    private static final Path SIZE = SCRATCH.resolve("size");
    private static final Path PID = SCRATCH.resolve("pid");

    @BeforeAll
    static void open() throws Exception {
        open(16);
    }

    /** One goes on where the other one stopped, since a process has one hub. */
    @Test
    void aPersonAtTheWindow() throws Exception {
        showsCatalogTextsAsTheyAre();
        refreshesAndFilters();
        updatesWhatIsOutdated();
        takesBack();
        installsWithWhatIsNeededAndFollowsLinks();
        verifiesAndRepairs();
        actsInTheStoreOfTheItem();
        tellsOfFailuresUntilOneGoesOn();
        staysAliveAndCancels();
        uninstallsAndTellsFailuresOnce();
        changesSettings();
        closesInTheMidstAndKeepsItsState();
    }

    /** Catches: a text of a catalog that Swing takes for HTML, or a link that opens anything but a web page. */
    private static void showsCatalogTextsAsTheyAre() throws Exception {
        choose("tclscripts", "resistances");
        assertEquals("<html><b>bold", text("Name"));
        assertEquals("<html><img src='http://127.0.0.1:1/'>", text("Description"));
        assertTrue(ask(() -> find("Web page") instanceof JTextComponent));
        perform(() -> {
            assertNoHtml(window);
            for (int row = 0; row < items().getRowCount(); ++row)
                assertNoHtml(items().prepareRenderer(items().getCellRenderer(row, 0), row, 0));
        });
    }

    /** Catches: a refresh that brings nothing, a search or box that is not held against the items, lost keys. */
    private static void refreshesAndFilters() throws Exception {
        press(KeyEvent.VK_F6);
        awaitRest("Whether \"tclscripts\" has a newer catalog is not known: it was never refreshed.");
        press(KeyEvent.VK_F5);
        awaitRest("Refreshed \"tclscripts\".");
        assertEquals(1, count("Refreshed \"boards\"."));
        await("the repository's texts", () -> !text("Name").contains("<html>"));
        ask(() -> items().requestFocusInWindow());
        press(KeyEvent.VK_CONTROL, KeyEvent.VK_F);
        awaitFocus("search");
        type("pins report");
        await("one item", () -> shown().equals(List.of("pin-report")));
        press(KeyEvent.VK_ESCAPE);
        await("all items", () -> items().getRowCount() == 16);
        click(find("installed"));
        await("what is installed", () -> shown().equals(List.of("io-panel", "connectors-common")));
        search("aurora");
        await("hint", () -> find("What to do").isShowing() && !items().isShowing());
        assertTrue(text("What to do").startsWith("No item fits."), text("What to do"));
        press(KeyEvent.VK_ESCAPE);
        click(find("installed"));
        await("items", () -> items().isShowing() && items().getRowCount() == 16);
        ask(() -> stores().choose(Scope.of("boards").below(new Category("extension", "", List.of()))));
        assertEquals(List.of("io-panel", "clocking", "ilios"), shown());
        ask(() -> stores().choose(Scope.ALL));
    }

    /** Catches: an older revision that counts as up to date or as not there, and an update that is not on offer. */
    private static void updatesWhatIsOutdated() throws Exception {
        click(find("outdated"));
        await("what is outdated", () -> shown().equals(List.of("io-panel")));
        choose("boards", "io-panel");
        assertEquals("1.1\n1.0  (installed)", text("Revisions"));
        assertEquals("outdated (1.0)", item("boards", "io-panel").stateText());
        assertEquals(List.of(true, true, true), enabled());
        press(KeyEvent.VK_CONTROL, KeyEvent.VK_K);
        await("held", () -> text("State").equals("outdated (1.0), held"));
        assertEquals(List.of(false, true, false), enabled());
        String why = ask(() -> ((JComponent) find("install")).getToolTipText());
        assertTrue(why.contains("stays in the revision \"1.0\", because you hold it there."), why);
        press(KeyEvent.VK_CONTROL, KeyEvent.VK_SHIFT, KeyEvent.VK_A);
        awaitRest("because you hold them (menu Item, Hold): boards::io-panel");
        press(KeyEvent.VK_CONTROL, KeyEvent.VK_K);
        await("free", () -> text("State").equals("outdated (1.0)"));
        press(KeyEvent.VK_CONTROL, KeyEvent.VK_SHIFT, KeyEvent.VK_A);
        await("nothing", () -> shown().isEmpty());
        click(find("outdated"));
        choose("boards", "io-panel");
        assertEquals("1.1  (installed)\n1.0  (installed)", text("Revisions"));
        assertEquals(List.of(false, true, false), enabled());
    }

    /** Catches: an undo of another entry, or that is on offer again. */
    private static void takesBack() throws Exception {
        press(KeyEvent.VK_CONTROL, KeyEvent.VK_Z);
        await("the update", () -> exists("history") && text("changes").startsWith("boards::io-panel@1.1 installed"));
        ask(() -> find("entries").requestFocusInWindow());
        awaitFocus("entries");
        press(KeyEvent.VK_ENTER);
        await("the older one", () -> state("boards", "io-panel") == State.OUTDATED);
        focusSearch();
        press(KeyEvent.VK_CONTROL, KeyEvent.VK_Z);
        await("the one before", () -> exists("history") && text("changes").equals("boards::io-panel@1.0 held no more"));
        perform(() -> ((JTable) find("entries")).setRowSelectionInterval(1, 1));
        assertFalse(find("go").isEnabled(), "taken back already");
        press(KeyEvent.VK_ESCAPE);
        await("no dialog", () -> !exists("history"));
        focusSearch();
        choose("boards", "io-panel");
        click(find("uninstall"));
        await("the plan", () -> exists("plan"));
        click(find("go"));
        await("it gone", () -> state("boards", "io-panel") == State.NONE);
        focusSearch();
    }

    /** Catches: an install that is not shown, told or complete, and actions on offer that make no sense. */
    private static void installsWithWhatIsNeededAndFollowsLinks() throws Exception {
        choose("boards", "aurora");
        assertEquals(List.of(true, false, false), enabled());
        click(find("install"));
        await("the plan", () -> exists("plan") && text("summary").contains(" to come "));
        click(find("go"));
        awaitRest("Installed \"Aurora Entwicklungsplatine\".");
        assertFalse(
                ask(() -> ((JComponent) find("Name")).getVisibleRect().isEmpty()), "scrolled by what was shown anew");
        assertEquals(State.INSTALLED, state("boards", "aurora"));
        assertEquals("needed by others", item("tclscripts", "board-check").stateText());
        assertEquals("needed by others (1.0)", item("boards", "io-panel").stateText(), "an update would do nothing");
        assertEquals("boards::aurora", item("tclscripts", "board-check").standing().neededBy().get(0).key().toString());
        assertEquals(List.of(false, true, false), enabled());
        assertTrue(Files.isRegularFile(Path.of(text("Installed in"), "item.json")));
        await("change log", () -> text("Change log").contains("New processor socket"));

        search("aurora");
        ask(() -> find("tclscripts::pin-report").requestFocusInWindow());
        awaitFocus("tclscripts::pin-report");
        await("it in sight", () -> !((JComponent) find("tclscripts::pin-report")).getVisibleRect().isEmpty());
        press(KeyEvent.VK_ENTER);
        await("the other store's item", () -> chosen().equals("pin-report"));
        assertEquals("", text("search"));
        click(find("tclscripts::csv-kit"));
        await("what that needs", () -> chosen().equals("csv-kit"));
        choose("boards", "aurora");
        click(find("Web page"));
        Clipboard clipboard = Toolkit.getDefaultToolkit().getSystemClipboard();
        await("text", () -> clipboard.isDataFlavorAvailable(DataFlavor.stringFlavor));
        assertEquals("https://example.org/boards/aurora", clipboard.getData(DataFlavor.stringFlavor));
    }

    /**
     * Catches: damage that is not shown or of another item, repaired files that are shown as damaged, work that is
     * lost.
     */
    private static void verifiesAndRepairs() throws Exception {
        choose("boards", "aurora");
        Path directory = Path.of(text("Installed in"));
        Files.writeString(directory.resolve("board.xml"), "mine");
        Files.writeString(directory.resolve("notes"), "mine, too");
        press(KeyEvent.VK_SHIFT, KeyEvent.VK_F7);
        awaitRest("\"boards::aurora@2.0\" is not as it was installed: changed: board.xml.");
        assertEquals("2.0  changed: board.xml; added: notes", text("Verified"));
        choose("tclscripts", "csv-kit");
        assertTrue(text("Verified").endsWith("  as it was installed"), text("Verified"));
        choose("boards", "aurora");
        press(KeyEvent.VK_CONTROL, KeyEvent.VK_R);
        awaitRest("\"boards::aurora\" is as it was installed.");
        assertEquals("2.0  as it was installed; added: notes", text("Verified"));
        assertTrue(text("messages").contains("WARNING: [17-2231]"), text("messages"));
        Files.delete(directory.resolve("board.xml"));
        press(KeyEvent.VK_F7);
        await("damage", () -> text("Verified").startsWith("2.0  missing: board.xml"));
        press(KeyEvent.VK_CONTROL, KeyEvent.VK_R);
        await("repair", () -> count("\"boards::aurora\" is as it was installed.") == 2);
    }

    /** Catches: an action on the item of that name in another store, and check results that are not told. */
    private static void actsInTheStoreOfTheItem() throws Exception {
        choose("tclscripts", "clocking");
        press(KeyEvent.VK_CONTROL, KeyEvent.VK_I);
        await("the one", () -> state("tclscripts", "clocking") == State.INSTALLED);
        assertEquals(State.NONE, state("boards", "clocking"));
        ask(() -> stores().choose(Scope.of("boards")));
        press(KeyEvent.VK_F6);
        awaitRest("\"boards\" is up to date.");
        assertFalse(text("messages").contains("\"tclscripts\" is up to date."));
        ask(() -> stores().choose(Scope.ALL));
    }

    /** Catches: a failure that moves the items or stays when it is mended, and one of git's that leads nowhere. */
    private static void tellsOfFailuresUntilOneGoesOn() throws Exception {
        Path repository = SCRATCH.resolve("repos/boards-store.git");
        Path away = Files.move(repository, SCRATCH.resolve("away"));
        ask(() -> stores().choose(Scope.of("boards")));
        choose("boards", "aurora");
        Point place = ask(() -> items().getLocationOnScreen());
        press(KeyEvent.VK_F5);
        await("the failure", () -> find("error").isShowing() && !find("cancel").isEnabled());
        assertTrue(
                text("error").endsWith("\n\"plaz doctor\" looks for the cause, and says what to do."), text("error"));
        assertEquals(place, ask(() -> items().getLocationOnScreen()));
        click(find("advice"));
        await("the guide", () -> exists("guideDialog"));
        for (String section : List.of("A store that cannot be fetched", "The doctor"))
            assertEquals(2, text("guide").split(section, -1).length, section);
        click(find("closeGuide"));
        focusSearch();
        Files.move(away, repository);
        press(KeyEvent.VK_F5);
        await("the refresh", () -> count("Refreshed \"boards\".") == 2 && !find("cancel").isEnabled());
        assertFalse(ask(() -> find("error").isShowing()));
        ask(() -> stores().choose(Scope.ALL));
    }

    /**
       Catches: a window that stands still or cannot be used meanwhile, a cancel that waits for git or goes on with the
        next store, and a setting or a selection that is lost.
     */
    private static void staysAliveAndCancels() throws Exception {
        choose("boards", "aurora");
        Files.createFile(HANG);
        click(find("refresh"));
        await("git", () -> Files.exists(PID));
        perform(() -> {});
        search("clock");
        await("filtered", () -> items().getRowCount() == 2);
        choose("tclscripts", "clocking");
        openSettings();
        fill("proxy", "http://127.0.0.1:2");
        click(find("apply"));
        assertTrue(ask(() -> find("cancel").isEnabled()));
        click(find("cancel"));
        await("rest", () -> !find("cancel").isEnabled());
        assertFalse(isRunning());
        Files.delete(HANG);
        Files.delete(PID);
        String told = text("messages");
        assertTrue(told.contains("Cancelled."), told);
        assertEquals(told.lastIndexOf("Refreshed \"tclscripts\""), told.indexOf("Refreshed \"tclscripts\""), told);
        assertEquals("clocking", chosen());
        await("the setting, which nothing cancels", () -> text("messages").contains("\"plaz.http_proxy\" is"));
        focusSearch();
        press(KeyEvent.VK_ESCAPE);
        press(KeyEvent.VK_F5);
        await("the next refresh", () -> count("Refreshed \"tclscripts\".") == 2);
    }

    /** Catches: what is removed shown as if it were there, a failure that is told twice or in a dialog. */
    private static void uninstallsAndTellsFailuresOnce() throws Exception {
        choose("boards", "connectors-common");
        click(find("uninstall"));
        awaitRest("stays installed, because other items need it.");
        assertEquals(1, count("stays installed, because other items need it."));
        String last = text("messages").lines().reduce("", (before, line) -> line);
        assertTrue(last.startsWith("INFO: ") && last.contains("boards::aurora@2.0"), last);
        String error = text("messages").lines().filter(line -> line.startsWith("ERROR:")).reduce("", (a, b) -> b);
        assertTrue(error.contains("stays installed, because other items need it."), error);
        assertEquals(List.of(window), Stream.of(Window.getWindows()).filter(Component::isShowing).toList());
        click(find("advice"));
        await("the guide", () -> exists("guideDialog") && text("guide").contains("Uninstall those first."));
        assertFalse(text("guide").contains("is not as it was installed"), "which is of another operation");
        click(find("closeGuide"));
        focusSearch();
        choose("boards", "aurora");
        click(find("uninstall"));
        await("the plan", () -> exists("plan") && text("summary").contains(" to go "));
        click(find("go"));
        awaitRest("Uninstalled \"Aurora Entwicklungsplatine\".");
        assertEquals(2, count("[17-2231]"), "the notes, too");
        assertFalse(ask(() -> find("error").isShowing()), "what failed before");
        focusSearch();
        assertEquals(State.NONE, state("tclscripts", "csv-kit"));
    }

    /**
       Catches: settings that are lost, as where no button of their own was pressed, or told of with their password, a
        store that stays where it was, items that get out of sight unasked; objects of before that are used once the hub
        was built anew.
     */
    private static void changesSettings() throws Exception {
        openSettings();
        fill("newStoreName", "mine");
        fill("newStoreUrl", "file://" + SCRATCH.resolve("repos/tcl-store.git"));
        fill("newStoreFile", "tcl_store.json");
        fill("hub", "ext::x");
        click(find("apply"));
        await("why not", () -> !text("hubRefusal").isEmpty() && exists("settings"));
        fill("hub", "");
        ask(() -> ((JComponent) find("newStoreUrl")).requestFocusInWindow());
        awaitFocus("newStoreUrl");
        press(KeyEvent.VK_ENTER);
        await("one's own store", () -> stores().choose(Scope.of("mine")) && items().getRowCount() > 0);
        choose("mine", "string-kit");
        click(find("install"));
        await("it", () -> state("mine", "string-kit") == State.INSTALLED);
        focusSearch();
        openSettings();
        click(find("removeStore"));
        await("what is left",
                ()
                        -> stores().choose(Scope.of("mine"))
                        && stores().getSelectionPath().toString().contains("(1, no longer offered)"));
        assertFalse(ask(() -> find("refresh").isEnabled()));
        choose("mine", "string-kit");
        click(find("uninstall"));
        await("nothing left", () -> !stores().choose(Scope.of("mine")));
        ask(() -> stores().choose(Scope.ALL));
        focusSearch();
        openSettings();
        fill("proxy", "none such");
        click(find("apply"));
        await("why not", () -> text("proxyRefusal").startsWith("A proxy is given as http://HOST:PORT"));
        fill("proxy", "http://me:geheim@127.0.0.1:1");
        fill("storeDirectory", SCRATCH.resolve("moved").toString());
        click(find("apply"));
        awaitRest("The store \"boards\" is kept in");
        assertTrue(text("messages").contains("\"plaz.http_proxy\" is"));
        assertFalse(text("messages").contains("geheim"));
        focusSearch();
        openSettings();
        assertEquals("http://me:geheim@127.0.0.1:1", text("proxy"));
        assertTrue(text("storeDirectory").startsWith(SCRATCH.resolve("moved").toString()), text("storeDirectory"));
        fill("storesPath", SCRATCH.resolve("elsewhere").toString());
        click(find("apply"));
        await("what it means", () -> exists("leaveItems") && text("summary").contains("is listed no more"));
        press(KeyEvent.VK_ESCAPE);
        await("no question", () -> !exists("leaveItems") && exists("settings"));
        click(find("apply"));
        await("it again", () -> exists("leaveItems"));
        click(find("go"));
        awaitRest("From the next start on, stores lie below");
    }

    /** Catches: a window that asks, stays, or leaves git behind when it is closed in the midst of something. */
    private static void closesInTheMidstAndKeepsItsState() throws Exception {
        perform(() -> window.setBounds(40, 30, 1000, 700));
        perform(() -> items().moveColumn(3, 0));
        Rectangle heading = ask(() -> items().getTableHeader().getHeaderRect(0));
        click(ask(() -> items().getTableHeader()), heading.x + heading.width / 2, heading.height / 2);
        int size = ask(() -> items().getFont().getSize());
        int box = ask(() -> UIManager.getIcon("CheckBox.icon").getIconHeight());
        press(KeyEvent.VK_CONTROL, KeyEvent.VK_EQUALS);
        await("larger text", () -> items().getFont().getSize() > size);
        assertTrue(ask(() -> UIManager.getIcon("CheckBox.icon").getIconHeight()) > box);
        Files.writeString(SIZE, "" + ask(() -> items().getFont().getSize()));
        Files.createFile(HANG);
        press(KeyEvent.VK_F5);
        await("git", () -> Files.exists(PID));
        press(KeyEvent.VK_CONTROL, KeyEvent.VK_Q);
        await("end", () -> !window.isDisplayable());
        assertFalse(isRunning());
        await("the hub's thread",
                () -> Thread.getAllStackTraces().keySet().stream().noneMatch(thread -> thread.getName().equals("hub")));
        Files.delete(HANG);
    }

    /** Catches: a window that forgets where it stood, how its columns were and how large its texts are. */
    @Test
    @Tag("again")
    void findsItsStateAgain() throws Exception {
        assertEquals(new Rectangle(40, 30, 1000, 700), ask(window::getBounds));
        assertEquals("Item", ask(() -> items().getColumnName(0)));
        assertEquals(List.of("aurora", "board-check", "clocking"), shown().subList(0, 3));
        assertEquals(Files.readString(SIZE), "" + ask(() -> items().getFont().getSize()));
        press(KeyEvent.VK_CONTROL, KeyEvent.VK_Q);
        await("end", () -> !window.isDisplayable());
    }

    private static boolean isRunning() throws IOException {
        long pid = Long.parseLong(Files.readString(PID).strip());
        return ProcessHandle.of(pid).filter(ProcessHandle::isAlive).isPresent();
    }
}
