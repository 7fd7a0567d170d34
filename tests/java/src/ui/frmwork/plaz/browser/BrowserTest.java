package ui.frmwork.plaz.browser;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.junit.jupiter.api.Assertions.fail;

import java.awt.Component;
import java.awt.Container;
import java.awt.Frame;
import java.awt.Point;
import java.awt.Rectangle;
import java.awt.Robot;
import java.awt.Toolkit;
import java.awt.Window;
import java.awt.datatransfer.Clipboard;
import java.awt.datatransfer.DataFlavor;
import java.awt.event.InputEvent;
import java.awt.event.KeyEvent;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;
import java.util.concurrent.Callable;
import java.util.concurrent.Executors;
import java.util.concurrent.FutureTask;
import java.util.concurrent.atomic.AtomicReference;
import java.util.regex.Pattern;
import java.util.stream.IntStream;
import java.util.stream.Stream;
import javax.swing.JComponent;
import javax.swing.SwingUtilities;
import javax.swing.plaf.basic.BasicHTML;
import javax.swing.text.JTextComponent;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Tag;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.Timeout;
import ui.frmwork.plaz.browser.Snapshot.Category;
import ui.frmwork.plaz.browser.Snapshot.Item;
import ui.frmwork.plaz.browser.Snapshot.Key;
import ui.frmwork.plaz.browser.Snapshot.State;

/** A person at the window. */
@Timeout(250)
class BrowserTest {
    private static final Path SCRATCH = Path.of(System.getProperty("scratch"));
    private static final Path HANG = SCRATCH.resolve("hang");
    private static final Path SIZE = SCRATCH.resolve("size");
    private static final Path PID = SCRATCH.resolve("pid");

    private static Robot robot;
    private static BrowserWindow window;

    @BeforeAll
    static void open() throws Exception {
        robot = new Robot();
        robot.setAutoDelay(15);
        Browser.main(new String[0]);
        await("window", () -> {
            for (Frame frame : Frame.getFrames())
                if (frame instanceof BrowserWindow found && found.isShowing()) window = found;
            return window != null && find("search").isFocusOwner() && items().getRowCount() == 16;
        });
    }

    /** One goes on where the other one stopped, since a process has one hub. */
    @Test
    void aPersonAtTheWindow() throws Exception {
        showsCatalogTextsAsTheyAre();
        refreshesAndFilters();
        updatesWhatIsOutdated();
        installsWithWhatIsNeededAndFollowsLinks();
        verifiesAndRepairs();
        actsInTheStoreOfTheItem();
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
        press(KeyEvent.VK_CONTROL, KeyEvent.VK_U);
        await("nothing", () -> shown().isEmpty());
        click(find("outdated"));
        choose("boards", "io-panel");
        assertEquals("1.1  (installed)\n1.0  (installed)", text("Revisions"));
        assertEquals(List.of(false, true, false), enabled());
    }

    /** Catches: an install that is not shown, told or complete, and actions on offer that make no sense. */
    private static void installsWithWhatIsNeededAndFollowsLinks() throws Exception {
        choose("boards", "aurora");
        assertEquals(List.of(true, false, false), enabled());
        click(find("install"));
        await("the plan", () -> exists("plan") && text("summary").contains(" to come "));
        click(find("go"));
        awaitRest("Installed \"Aurora Entwicklungsplatine\".");
        assertEquals(State.INSTALLED, state("boards", "aurora"));
        assertEquals("needed by others", item("tclscripts", "board-check").stateText());
        assertEquals("boards::aurora", item("tclscripts", "board-check").standing().neededBy().get(0).key().toString());
        assertEquals(List.of(false, true, false), enabled());
        assertTrue(Files.isRegularFile(Path.of(text("Installed in"), "item.json")));
        await("change log", () -> text("Change log").contains("New processor socket"));

        search("aurora");
        ask(() -> find("tclscripts::pin-report").requestFocusInWindow());
        awaitFocus("tclscripts::pin-report");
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
        assertEquals(3, count("ERROR:"), text("messages")); // two were about the damage
        assertEquals(List.of(window), Stream.of(Window.getWindows()).filter(Component::isShowing).toList());
        choose("boards", "aurora");
        click(find("uninstall"));
        await("the plan", () -> exists("plan") && text("summary").contains(" to go "));
        click(find("go"));
        awaitRest("Uninstalled \"Aurora Entwicklungsplatine\".");
        assertEquals(2, count("[17-2231]"), "the notes, too");
        assertTrue(find("error").isShowing()); // what was damaged: nobody has closed it
        click(find("read"));
        focusSearch();
        assertEquals(State.NONE, state("tclscripts", "csv-kit"));
    }

    /**
       Catches: settings that are lost or told of with their password, and a store that stays where it was; objects of
        before that are used once the hub was built anew.
     */
    private static void changesSettings() throws Exception {
        openSettings();
        fill("newStoreName", "mine");
        fill("newStoreUrl", "file://" + SCRATCH.resolve("repos/tcl-store.git"));
        fill("newStoreFile", "tcl_store.json");
        click(find("addStore"));
        await("one's own store", () -> stores().choose(Scope.of("mine")) && items().getRowCount() > 0);
        focusSearch();
        openSettings();
        click(find("removeStore"));
        await("it gone", () -> !stores().choose(Scope.of("mine")));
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
        press(KeyEvent.VK_ESCAPE);
        await("no dialog", () -> !exists("settings"));
    }

    /** Catches: a window that asks, stays, or leaves git behind when it is closed in the midst of something. */
    private static void closesInTheMidstAndKeepsItsState() throws Exception {
        perform(() -> window.setBounds(40, 30, 1000, 700));
        perform(() -> items().moveColumn(3, 0));
        Rectangle heading = ask(() -> items().getTableHeader().getHeaderRect(0));
        click(ask(() -> items().getTableHeader()), heading.x + heading.width / 2, heading.height / 2);
        int size = ask(() -> items().getFont().getSize());
        press(KeyEvent.VK_CONTROL, KeyEvent.VK_EQUALS);
        await("larger text", () -> items().getFont().getSize() > size);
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

    // What a person does.

    private static void click(Component component) {
        click(component, component.getWidth() / 2, component.getHeight() / 2);
    }

    private static void click(Component component, int x, int y) {
        perform(() -> {
            if (component instanceof JComponent inside && component.getParent() != null)
                inside.scrollRectToVisible(new Rectangle(0, 0, component.getWidth(), component.getHeight()));
            assertTrue(component.isShowing() && component.isEnabled(), component.getName());
        });
        // Without a window manager the toolkit sometimes takes a dialog to be in the corner, not where it was put.
        // A click that comes while it is put there would miss.
        AtomicReference<Point> before = new AtomicReference<>();
        await("the mouse on " + component.getName(), () -> {
            Point place = component.getLocationOnScreen();
            boolean isStill = place.equals(before.getAndSet(place));
            robot.mouseMove(place.x + x, place.y + y);
            boolean isThere = ((Container) component).getMousePosition(true) != null;
            Window of = SwingUtilities.getWindowAncestor(component);
            if (!isThere && of.getOwner() != null) of.setLocationRelativeTo(of.getOwner());
            return isThere && isStill;
        });
        robot.mousePress(InputEvent.BUTTON1_DOWN_MASK);
        robot.mouseRelease(InputEvent.BUTTON1_DOWN_MASK);
    }

    private static void press(int... keys) {
        for (int key : keys) robot.keyPress(key);
        for (int i = keys.length; i-- > 0;) robot.keyRelease(keys[i]);
    }

    private static void type(String letters) {
        letters.chars().forEach(letter -> press(KeyEvent.getExtendedKeyCodeForChar(letter)));
    }

    private static void search(String letters) {
        focusSearch();
        type(letters);
    }

    /** Without a window manager nobody gives the focus back when a dialog goes. */
    private static void focusSearch() {
        click(find("search"));
        awaitFocus("search");
    }

    private static void openSettings() {
        press(KeyEvent.VK_CONTROL, KeyEvent.VK_COMMA);
        await("dialog", () -> exists("settings"));
    }

    private static void fill(String name, String text) {
        perform(() -> ((JTextComponent) find(name)).setText(text));
    }

    private static void choose(String store, String name) {
        await(name, () -> items().choose(new Key(store, name)));
    }

    // What a person sees. Only the thread of the windows may look.

    private static void await(String what, Callable<Boolean> isSo) {
        for (int tries = 0; tries < 1200; ++tries) {
            if (ask(isSo)) return;
            robot.delay(50);
        }
        fail("never came: " + what + "\n" + (window == null ? "" : text("messages")));
    }

    private static void awaitFocus(String name) {
        await("focus of " + name, () -> find(name).isFocusOwner());
    }

    /** Waits until a message has come and nothing is being done any more. */
    private static void awaitRest(String message) {
        await(message, () -> text("messages").contains(message) && !find("cancel").isEnabled());
    }

    private static <T> T ask(Callable<T> question) {
        try {
            if (SwingUtilities.isEventDispatchThread()) return question.call();
            FutureTask<T> task = new FutureTask<>(question);
            SwingUtilities.invokeAndWait(task);
            return task.get();
        } catch (Exception e) {
            throw new AssertionError(e);
        }
    }

    private static void perform(Runnable work) {
        ask(Executors.callable(work));
    }

    /** Dialogs that were closed linger: these are not looked at. */
    private static Component find(String name) {
        return ask(() -> {
            Stream<Window> windows = Stream.of(Window.getWindows()).filter(Window::isDisplayable);
            Stream<Component> found = windows.flatMap(BrowserTest::all).filter(each -> name.equals(each.getName()));
            return found.findFirst().orElseThrow(() -> new AssertionError("no component " + name));
        });
    }

    private static boolean exists(String window) {
        return Stream.of(Window.getWindows()).anyMatch(each -> each.isShowing() && window.equals(each.getName()));
    }

    private static Stream<Component> all(Component top) {
        Stream<Component> below = top instanceof Container box ? Stream.of(box.getComponents()) : Stream.empty();
        return Stream.concat(Stream.of(top), below.flatMap(BrowserTest::all));
    }

    private static ItemTable items() {
        return (ItemTable) find("items");
    }

    private static StoreTree stores() {
        return (StoreTree) find("stores");
    }

    private static String text(String name) {
        return ask(() -> ((JTextComponent) find(name)).getText());
    }

    private static int count(String part) {
        return text("messages").split(Pattern.quote(part), -1).length - 1;
    }

    private static List<String> shown() {
        return ask(() -> {
            IntStream rows = IntStream.range(0, items().getRowCount()).map(items()::convertRowIndexToModel);
            return rows.mapToObj(row -> model().item(row).key().name()).toList();
        });
    }

    private static String chosen() {
        return ask(() -> items().chosen().map(item -> item.key().name()).orElse(""));
    }

    private static Item item(String store, String name) {
        for (Item item : ask(() -> model().items()))
            if (item.key().equals(new Key(store, name))) return item;
        return fail("no item " + name);
    }

    private static State state(String store, String name) {
        return item(store, name).state();
    }

    private static ItemTableModel model() {
        return (ItemTableModel) items().getModel();
    }

    /** Of the buttons Install, Uninstall and Update. */
    private static List<Boolean> enabled() {
        return Stream.of("install", "uninstall", "update").map(name -> ask(() -> find(name).isEnabled())).toList();
    }

    private static boolean isRunning() throws IOException {
        long pid = Long.parseLong(Files.readString(PID).strip());
        return ProcessHandle.of(pid).filter(ProcessHandle::isAlive).isPresent();
    }

    private static void assertNoHtml(Component top) {
        Stream<Component> inside = all(top).filter(JComponent.class ::isInstance);
        inside.forEach(
                each -> assertNull(((JComponent) each).getClientProperty(BasicHTML.propertyKey), each::toString));
    }
}
